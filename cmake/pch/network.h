// Precompiled: what most files include of QtNetwork (see library.h).
#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslSocket>
