#include "features/game/data/account_models.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Json object(const char *text)
{
    const auto parsed = parseJson(text);
    Q_ASSERT(parsed && parsed->is_object());
    return *parsed;
}

template <typename R>
bool readable(const Json &object)
{
    try {
        R::fromJson(object);
        return true;
    } catch (const ReadFailure &) {
        return false;
    }
}

}  // namespace

class TestAccountModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The three pending-verification records share their keys; only the registration also
    // checks `login_id`.
    void verificationRecords_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("registration");
        QTest::addColumn<bool>("others");

        QTest::newRow("complete") << QByteArray(R"({"verification_id":"v","email":"e",
            "expires_at":"2026-01-01T00:00:00Z","login_id":"hero"})") << true << true;
        QTest::newRow("no login id") << QByteArray(R"({"verification_id":"v","email":"e",
            "expires_at":"2026-01-01T00:00:00+09:00"})") << true << true;
        QTest::newRow("login id a number") << QByteArray(R"({"verification_id":"v","email":"e",
            "expires_at":"2026-01-01T00:00:00Z","login_id":7})") << false << true;
        QTest::newRow("expiry missing") << QByteArray(R"({"verification_id":"v","email":"e"})")
                                        << false << false;
        QTest::newRow("expiry not a time") << QByteArray(R"({"verification_id":"v","email":"e",
            "expires_at":"tomorrow"})") << false << false;
        QTest::newRow("email missing") << QByteArray(R"({"verification_id":"v",
            "expires_at":"2026-01-01T00:00:00Z"})") << false << false;
        QTest::newRow("id a number") << QByteArray(R"({"verification_id":1,"email":"e",
            "expires_at":"2026-01-01T00:00:00Z"})") << false << false;
    }

    void verificationRecords()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, registration);
        QFETCH(bool, others);
        const Json value = object(json.constData());
        QCOMPARE(readable<EmailVerificationRequest>(value), registration);
        QCOMPARE(readable<PasswordResetRequest>(value), others);
        QCOMPARE(readable<EmailAddressChangeRequest>(value), others);
        if (registration) {
            const auto request = EmailVerificationRequest::fromJson(value);
            QCOMPARE(request.verificationId, u"v"_s);
            QCOMPARE(request.email, u"e"_s);
        }
    }
};

QTEST_GUILESS_MAIN(TestAccountModels)
#include "tst_account_models.moc"
