// Precompiled: what most files include of QtWidgets (see library.h).
#pragma once

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>
