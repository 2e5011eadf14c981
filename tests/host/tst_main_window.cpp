#include "host/aspect_ratio.h"

#include <QTest>

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() {}
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
