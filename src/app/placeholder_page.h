#pragma once

// A plain page with the name and version: the backdrop of sample dialogs in the screen
// gallery.

#include <QWidget>

class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    explicit PlaceholderPage(const QString &version, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
