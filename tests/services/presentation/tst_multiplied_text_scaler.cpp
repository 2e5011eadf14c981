/*
 * Checks that the scaler multiplies its own factor onto the base it wraps, and that equality needs
 * both the base and the factor to match.
 */
#include "services/presentation/multiplied_text_scaler.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestMultipliedTextScaler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scalesOverItsBase()
    {
        const MultipliedTextScaler scaler(LinearTextScaler(2.0), 0.88);
        // 14 × 2.0 × 0.88 = 24.64, compared fuzzily because 0.88 has no exact binary form.
        QVERIFY(qFuzzyCompare(scaler.scale(14), 24.64));
        QVERIFY(qFuzzyCompare(scaler.textScaleFactor(), 1.76));
        QCOMPARE(scaler.toString(), u"MultipliedTextScaler(linear (2x), 0.88)"_s);
    }

    void equality()
    {
        const MultipliedTextScaler a(LinearTextScaler(1.5), 0.88);
        QVERIFY(a == MultipliedTextScaler(LinearTextScaler(1.5), 0.88));
        QVERIFY(!(a == MultipliedTextScaler(LinearTextScaler(1.5), 0.9)));
        QVERIFY(!(a == MultipliedTextScaler(LinearTextScaler(1.0), 0.88)));
    }
};

QTEST_GUILESS_MAIN(TestMultipliedTextScaler)
#include "tst_multiplied_text_scaler.moc"
