// Feeds arbitrary HTTP answers (a status, a Content-Type and a body) to every operation of the
// REST client, through the client itself: the answer's collection, the status check, the
// charset decoding, the JSON reader and the operation's record reader. Every operation must
// answer exactly once through its callback, with a value or with a failure that carries a
// message; a crash, a leak or undefined behaviour is a finding as well.
//
// The input's first byte picks the operation, the next two the status (100 to 599), and the
// rest is split into a Content-Type and a body as http_input.h describes.

#include "features/game/application/game_api_client.h"

#include "support/stepped_timer_source.h"

#include "http_input.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Aborting turns a broken rule into a crash, which libFuzzer reports together with the input that
// caused it.
[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The answer of the test, served from memory as a finished HTTP reply.
class CannedReply : public QNetworkReply
{
public:
    // Status, headers and body are all in place before the constructor returns; only the signals
    // wait for the event loop. An empty Content-Type leaves the header out altogether, so the
    // client also meets answers without one.
    CannedReply(const QNetworkRequest &request, QNetworkAccessManager::Operation operation,
                int status, const QByteArray &contentType, QByteArray body, QObject *parent)
        : QNetworkReply(parent), m_body(std::move(body))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        if (!contentType.isEmpty())
            setRawHeader("Content-Type", contentType);
        // Without QIODevice's own read buffer, a read goes straight to readData, and m_read tells
        // what is left.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // The signals must not fire inside createRequest, where the caller has no reply to connect
        // to yet; the zero timer holds them back until events are processed. With the reply as its
        // context, the timer is dropped if the reply is destroyed first. The finished flag is set
        // before the signal, so that slots already see isFinished() as true.
        QTimer::singleShot(0, this, [this] {
            Q_EMIT metaDataChanged();
            Q_EMIT readyRead();
            setFinished(true);
            Q_EMIT finished();
        });
    }

    // Required by the base class. No transfer is running that could be stopped, and the timer
    // still emits finished() as long as the reply lives.
    void abort() override {}
    bool isSequential() const override { return true; }
    // For a sequential device the base class counts only what QIODevice itself has buffered, so
    // the unread rest of the body is added here.
    qint64 bytesAvailable() const override
    {
        return m_body.size() - m_read + QNetworkReply::bytesAvailable();
    }

protected:
    // Hands out the body from m_read on: a body of 10 bytes read with a maxSize of 8 gives 8, then
    // 2, then 0. The minimum keeps m_read from passing the end of the body.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, m_body.size() - m_read);
        std::copy_n(m_body.constData() + m_read, count, data);
        m_read += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

// Answers every request with the answer of the current input; nothing goes to the network.
class CannedNetwork : public QNetworkAccessManager
{
public:
    // The status and the answer are set for each input before its operation starts; a reply takes
    // its own copy when the request is created.
    int status = 200;
    HttpInput answer;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *) override
    {
        return new CannedReply(request, operation, status, answer.contentType, answer.body, this);
    }
};

// Counts the answers of one operation and checks each of them.
struct Answers
{
    int count = 0;

    // The callback holds a pointer to this object, which must therefore outlive the operation. The
    // answer is counted before it is checked. Without `checkValue` a success is only counted,
    // while a failure must have a message in either case.
    template <typename T>
    ApiCallback<T> check(std::function<void(const T &)> checkValue = {})
    {
        return [this, checkValue](const ApiResult<T> &result) {
            ++count;
            if (!result.ok()) {
                if (result.error().message.isEmpty())
                    finding("a failure without a message");
            } else if (checkValue) {
                checkValue(result.value());
            }
        };
    }

    ApiCallback<void> done()
    {
        return [this](const ApiResult<void> &result) {
            ++count;
            if (!result.ok() && result.error().message.isEmpty())
                finding("a failure without a message");
        };
    }
};

using ApiOperation = std::function<void(GameApiClient &, QObject *, Answers &)>;

const QString kToken = u"token-1"_s;

// Built once, on the first call. The arguments are fixed, because only the answer varies with the
// input. The position of an entry decides which inputs reach it: an entry added anywhere, even at
// the end, changes the modulus and so sends saved inputs to other operations.
const std::vector<ApiOperation> &operations()
{
    static const std::vector<ApiOperation> all = {
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.loginAccount(u"mina"_s, u"password"_s, x, a.check<AccountSession>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.startAccountRegistration(u"a@b.test"_s, u"mina"_s, u"password"_s, x,
                                       a.check<EmailVerificationRequest>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.verifyAccountRegistration(u"123456"_s, u"v-1"_s, x, a.check<AccountSession>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.startPasswordReset(u"a@b.test"_s, x, a.check<PasswordResetRequest>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.completePasswordReset(u"123456"_s, u"password"_s, u"v-1"_s, x, a.done());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.changeAccountPassword(u"old"_s, u"new"_s, kToken, x, a.done());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.startEmailAddressChange(u"a@b.test"_s, kToken, x,
                                      a.check<EmailAddressChangeRequest>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.completeEmailAddressChange(u"123456"_s, kToken, u"v-1"_s, x, a.check<QString>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) { c.deleteAccount(kToken, x, a.done()); },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.fetchCharacterOptions(x, a.check<CharacterCreationOptionsModel>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.checkCharacterName(u"ミナ"_s, kToken, x, a.check<bool>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.createCharacter(u"ミナ"_s, u"female"_s, u"img-1"_s, u"icon-1"_s, u"#112233"_s, 1, 2,
                              3, 4, u"harbor"_s, kToken, x,
                              a.check<CharacterCreationResultModel>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.selectCharacter(u"c-1"_s, kToken, x, a.check<AccountSession>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.deleteCharacter(u"c-1"_s, kToken, x, a.check<AccountSession>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.fetchLocations(x, a.check<QList<LocationModel>>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.fetchReports(kToken, x, a.check<QList<ReportModel>>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            // A fixed time instead of the clock, so that an input repeats the same call in every
            // run.
            c.createReport(QDateTime(QDate(2026, 1, 2), QTime(0, 30), Qt::UTC), u"harbor"_s,
                           u"chat"_s, u"p-2"_s, u"abuse"_s, kToken, x, a.check<ReportModel>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.fetchReport(u"r-1"_s, kToken, x, a.check<ReportModel>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.addReportMessage(u"r-1"_s, u"text"_s, kToken, x, a.check<ReportMessageModel>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.fetchContactInquiries(kToken, x, a.check<QList<ContactInquiryModel>>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.createContactInquiry(u"other"_s, u"subject"_s, u"body"_s, kToken, x,
                                   a.check<ContactInquiryModel>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.fetchContactInquiry(u"q-1"_s, kToken, x, a.check<ContactInquiryModel>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            c.addContactInquiryMessage(u"q-1"_s, u"text"_s, kToken, x,
                                       a.check<ContactInquiryMessageModel>());
        },
        [](GameApiClient &c, QObject *x, Answers &a) {
            // The one operation whose value is checked too. QUrl keeps schemes in lower case, so
            // comparing with the lower-case text is enough.
            c.createGoldCheckoutSession(
                100, kToken, x, a.check<GoldCheckoutSessionModel>([](const auto &session) {
                    if (session.checkoutUrl.scheme() != u"https"_s)
                        finding("a checkout page that is not https was accepted");
                }));
        },
    };
    return all;
}

}  // namespace

// libFuzzer calls this once before the first input. The application object has to exist before
// timers and events are used, and it stays for the whole run.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Shared by all inputs and created after the application; its status and answer are
    // overwritten below before each operation.
    static CannedNetwork network;
    if (size < 3)
        return 0;
    // With the 24 operations above, a first byte of 50 picks index 2, verifyAccountRegistration.
    const ApiOperation &operation = operations().at(data[0] % operations().size());
    // The two bytes form a number from 0 to 65535, high byte first, and the remainder keeps the
    // status within 100 to 599: 0x01 0x90 is 400 and gives 500.
    network.status = 100 + (data[1] << 8 | data[2]) % 500;
    network.answer = HttpInput::split(data + 3, size - 3);

    // Declared before the client that points to it, so it is destroyed after the client. Each
    // input gets a new client, timer source and context.
    SteppedTimerSource timers;
    GameApiClient client(GameApiClient::Options{.network = &network, .timers = &timers});
    QObject context;
    Answers answers;
    operation(client, &context, answers);
    // The reply needs the event loop to deliver its signals. The limit ends the wait for an
    // operation that never answers, which the check below then reports with a count of 0.
    for (int turn = 0; turn < 100 && answers.count == 0; ++turn)
        QCoreApplication::processEvents();
    if (answers.count != 1)
        finding("an operation did not answer exactly once");
    // One more turn gives a second answer the chance to arrive. Deferred deletions are sent
    // explicitly, because processEvents() does not carry them out without a running event loop,
    // and the objects would pile up from input to input.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (answers.count != 1)
        finding("an operation answered twice");
    return 0;
}
