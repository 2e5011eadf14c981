#pragma once

// The page the client shows until its start-up sequence exists: the name and version.

#include <QWidget>

class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    explicit PlaceholderPage(const QString &version, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
