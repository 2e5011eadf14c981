/*
 * Checks the account screens at three levels: the input filters and the password reset check as
 * plain functions, whole login, registration and reset flows through the app, and the layout of
 * single pages. The flows use Root, which connects the app to local fake servers, a manually
 * stepped ticker and a secure store that answers only when told. A flow seeds the store, scripts
 * the server's answer, acts on the page's controls, lets pending work settle, and then compares
 * stage, visible text, sent bodies and stored entries. Root::start() has to succeed first, and an
 * answer has to be scripted before the press that asks for it.
 */
#include "app/account_pages.h"
#include "app/veradune_app.h"
#include "features/game/application/game_client.h"
#include "support/fake_game_server.h"
#include "support/fake_platform.h"
#include "support/fake_rest_server.h"
#include "support/game_session_harness.h"
#include "support/loopback_network.h"
#include "support/manual_ticker.h"
#include "support/read_record.h"
#include "support/stepped_timer_source.h"
#include "support/wait_until.h"
#include "toolkit/button.h"
#include "toolkit/navigator.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"

#include <QLineEdit>
#include <QPromise>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using app::AppStage;
using app::VeraduneApp;

namespace {

// The keys are literals here, so an app that stored its entries under other names would fail the
// comparisons of the store's contents.
const QString kIdKey = u"remembered_login_id"_s;
const QString kPasswordKey = u"remembered_login_password"_s;
const QString kEmailKey = u"remembered_login_email"_s;

// Builds the server's answer to a granted login or verification. The character decides the route:
// with one, loginRoutes expects character selection; without one, character creation, for which
// the options have to be fetched.
QByteArray sessionBody(bool withCharacter, bool withEmail = true)
{
    Json body = {{"session_id", "s-1"},
                 {"player_id", "p-1"},
                 {"display_name", "ミナ"},
                 {"token", "token-1"},
                 {"expires_at", "2030-01-01T00:00:00Z"},
                 {"login_id", "mina_01"}};
    if (withEmail)
        body["email"] = " Mina@Example.COM ";
    if (withCharacter)
        body["character"] = testDataJson(u"character_full.json"_s);
    return QByteArray::fromStdString(body.dump());
}

// The id "v-1" has to come back in the body that submits the confirmation code.
const QByteArray kVerification =
    R"({"verification_id":"v-1","email":"new@example.com","expires_at":"2030-01-01T00:00:00Z"})";
// As with the registration, "r-1" has to come back with the code. The e-mail is the one the
// confirmation step shows and the one compared with the remembered account.
const QByteArray kReset =
    R"({"verification_id":"r-1","email":"mina@example.com","expires_at":"2030-01-01T00:00:00Z"})";

// The message is pasted into the JSON text without escaping, so it must not contain quotes or
// backslashes.
ScriptedAnswer refusal(const char *message)
{
    return ScriptedAnswer::json(400, QByteArray(R"({"message":")") + message + "\"}");
}

// The root state on its canvas against a fake REST server, with the assets ready and the
// secure store answering when the test says.
struct Root
{
    // Member order matters: the app receives pointers to the platform, ticker, network and timers,
    // and its navigator is a child of the window. Being declared after them, `app` is destroyed
    // before them.
    FakePlatform platform;
    ManualTicker ticker;
    SteppedTimerSource timers;
    FakeRestServer rest;
    FakeGameServer game;
    std::unique_ptr<LoopbackNetwork> network;
    QWidget window;
    std::unique_ptr<VeraduneApp> app;
    QList<std::shared_ptr<QPromise<void>>> syncs;
    // Counts gameClientCreated signals, so a test can tell that exactly one client, or none, was
    // made.
    int gameClients = 0;

    // Has to be called once before anything else, because `app` and `network` are null until then.
    // Returns false when a fake server can't listen or the assets don't become ready, so callers
    // wrap it in QVERIFY.
    bool start()
    {
        if (!rest.listen() || !game.listen())
            return false;
        // Default answers for the two GET requests. A test that needs a different answer for the
        // character options scripts the same path again after start().
        rest.script("GET", "/api/v1/locations",
                    ScriptedAnswer::json(200, QByteArray::fromStdString(
                                                  GameSessionHarness::locationsJson().dump())));
        rest.script(
            "GET", "/api/v1/character-options",
            ScriptedAnswer::json(
                200, QByteArray::fromStdString(testDataJson(u"character_options.json"_s).dump())));
        network = std::make_unique<LoopbackNetwork>(rest.url());
        window.resize(1280, 720);
        // The window owns the navigator as its parent, but no layout manages it, so it gets the
        // canvas size by hand.
        auto *navigator = new toolkit::Navigator(ticker, &window);
        navigator->resize(1280, 720);
        window.show();
        VeraduneApp::AssetOperations assets{
            [this](const QUrl &, auto, auto) {
                auto promise = std::make_shared<QPromise<void>>();
                promise->start();
                promise->finish();
                syncs.append(promise);
                return promise->future();
            },
            [] {
                // finish() has to come before the return: a QPromise destroyed unfinished cancels
                // its future. The future stays valid after the promise is gone, because both share
                // the result state.
                QPromise<void> promise;
                promise.start();
                promise.finish();
                return promise.future();
            },
        };
        app = std::make_unique<VeraduneApp>(
            VeraduneApp::Options{
                .clientVersion = u"1.0.0"_s,
                .assetManifestUri = QUrl(u"https://cdn.example/manifest.json"_s),
                .refreshAssetManifestUri = {},
                .platform = &platform.registry,
                .ticker = &ticker,
                .network = network.get(),
                .timers = &timers,
                .websocketUri = game.url(),
                .assets = assets,
            },
            navigator, &window);
        // The app is also the context object, so the connection ends with it. The lambda keeps a
        // pointer to this Root, which therefore must stay where it is.
        QObject::connect(app.get(), &VeraduneApp::gameClientCreated, app.get(),
                         [this](GameClient *) { ++gameClients; });
        // The manual ticker moves only when it is advanced, so the splash time is stepped over
        // without a real wait. Asset readiness is then polled.
        ticker.advance(VeraduneApp::kSplashMs);
        return waitUntil([this] { return app->assetSync().ready; });
    }

    // Lets the secure store and the event loop answer until `done` holds.
    template <typename Predicate>
    bool settle(Predicate done)
    {
        // The store is answered on every poll rather than once, because one answer can lead the
        // app to its next store request, which again waits for answerAll().
        return waitUntil([&] {
            platform.secureStore->answerAll();
            return done();
        });
    }
    bool settleStore()
    {
        // For cases with no condition to wait for, such as "nothing changed". An answer handled in
        // one round may raise a further request, which the next round answers. The result says
        // only that the store has nothing pending; a network request may still be running.
        for (int i = 0; i < 10; ++i) {
            platform.secureStore->answerAll();
            QCoreApplication::processEvents();
        }
        return platform.secureStore->pending() == 0;
    }

    // Looked up afresh on each call, since the app may replace its page when the stage changes. A
    // pointer taken from an earlier page should not be kept across such a change.
    QWidget *page() const { return app->currentPage(); }
    template <typename T = QWidget>
    T *control(const QString &key) const
    {
        return page() ? page()->findChild<T *>(key) : nullptr;
    }
    // The helpers below use the result of this lookup unchecked, so the key has to exist on the
    // current page.
    toolkit::TextField *field(const QString &key) const { return control<toolkit::TextField>(key); }
    // Replaces the whole text rather than appending. The field's filter still applies: "12a4567"
    // in the verification field ends as "12a456".
    void type(const QString &key, const QString &text) const { field(key)->setText(text); }
    void press(const QString &key) const { control<toolkit::Button>(key)->click(); }
    QString errorLine() const
    {
        // isVisibleTo(page) asks whether the line itself is shown within the page, even if the
        // page is not on screen. A missing line and a hidden one both give an empty string, so an
        // empty result means "no error shown".
        auto *line = control<toolkit::TextLabel>(u"account-error-text"_s);
        return line && line->isVisibleTo(page()) ? line->text() : QString();
    }
    // Compares the path only; the HTTP method is ignored.
    int requestsTo(const QByteArray &path) const
    {
        int count = 0;
        for (const RecordedRequest &request : rest.requests())
            count += request.path() == path;
        return count;
    }
    QByteArray lastBodyTo(const QByteArray &path) const
    {
        // Searches from the newest request backwards, so after a retry it gives the retry's body.
        // The index is signed: with no requests it starts at -1 and the loop is skipped.
        for (qsizetype i = rest.requests().size() - 1; i >= 0; --i) {
            if (rest.requests()[i].path() == path)
                return rest.requests()[i].body;
        }
        return {};
    }
};

}  // namespace

namespace {

// Names the five appearances that formPage() builds from three page classes; login and
// registration share one class, as do the two reset steps.
enum class Form
{
    login,
    registration,
    verification,
    resetRequest,
    resetConfirmation,
};

// The page of `form` in its error state (busy or not) on a 1280x720 host, laid out.
QWidget *formPage(Form form, bool busy, toolkit::Ticker &ticker, QWidget *host)
{
    // Set on every form, so that the layout is measured with the error line taking its room.
    const std::optional<QString> error = u"サーバーと通信できませんでした"_s;
    QWidget *page = nullptr;
    switch (form) {
    case Form::login:
    case Form::registration: {
        app::AccountAuthInputs inputs;
        inputs.registrationMode = form == Form::registration;
        inputs.busy = busy;
        inputs.errorText = error;
        inputs.initialLoginId = u"mina_01"_s;
        inputs.forgotPassword = [](const QString &) {};
        page = new app::AccountAuthPage(inputs, ticker, host);
        break;
    }
    case Form::verification: {
        app::AccountVerificationInputs inputs;
        inputs.email = u"mina@example.com"_s;
        inputs.busy = busy;
        inputs.errorText = error;
        page = new app::AccountVerificationPage(inputs, ticker, host);
        break;
    }
    case Form::resetRequest:
    case Form::resetConfirmation: {
        app::PasswordResetInputs inputs;
        inputs.confirmationMode = form == Form::resetConfirmation;
        inputs.email = u"mina@example.com"_s;
        inputs.busy = busy;
        inputs.errorText = error;
        page = new app::PasswordResetPage(inputs, ticker, host);
        break;
    }
    }
    // The page has no layout above it, so it takes the host's rectangle directly. Processing
    // events after show() lets posted layout requests run before a caller measures anything.
    page->setGeometry(host->rect());
    page->show();
    QCoreApplication::processEvents();
    return page;
}

}  // namespace

// Makes Form usable as a test data column. The macro specializes a Qt template and has to stand at
// global scope, which is why the unnamed namespace is closed first.
Q_DECLARE_METATYPE(Form)

class tst_AccountPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the tests through these private slots and pairs each with the slot of the same
    // name plus "_data", which supplies its rows. Renaming one of a pair breaks the link.
    void inputFilters_data();
    void inputFilters();
    void passwordResetValidation_data();
    void passwordResetValidation();
    void rememberingCredentials_data();
    void rememberingCredentials();
    void prefillFromTheStore_data();
    void prefillFromTheStore();
    void lateStoreAnswerAfterAModeChangeIsIgnored();
    void clearingDeletesEveryEntryDespiteFailures();
    void loginRoutes_data();
    void loginRoutes();
    void loginPageKeepsTypedTextWhenThePrefillArrives();
    void registrationAndVerification();
    void verifiedButSessionFailedLeadsToTheFilledLoginForm();
    void passwordResetFlow_data();
    void passwordResetFlow();
    void passwordResetRequestFailureKeepsTheTypedEmail();
    void formsOnTheCanvas_data();
    void formsOnTheCanvas();
};

// `before` is the text ahead of the edit and `typed` the whole text the edit would produce, not
// just the new characters. `expected` is what the filter lets through.
void tst_AccountPages::inputFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("login id drops hyphen and blank") << "login"
                                                     << ""
                                                     << "ab-c d_1"
                                                     << "abcd_1";
    // Full-width letters are dropped, not converted: the result is "ab", not "ABab".
    QTest::newRow("login id drops kana and full-width") << "login"
                                                        << ""
                                                        << "かなＡＢab"
                                                        << "ab";
    QTest::newRow("login id keeps 20") << "login"
                                       << "abcdefghij0123456789"
                                       << "abcdefghij0123456789x"
                                       << "abcdefghij0123456789";
    // Too long a paste is shortened rather than refused: 25 letters leave the first 20.
    QTest::newRow("login id pasted long is cut") << "login"
                                                 << "" << QString(25, u'a') << QString(20, u'a');
    // Unlike the reset code, this code may contain letters, so only the length is limited:
    // "ab12cd34" keeps its first six characters.
    QTest::newRow("verification code takes any six") << "verify"
                                                     << ""
                                                     << "ab12cd34"
                                                     << "ab12cd";
    // The letters go and the digits close up, so "1a2b3c" becomes "123".
    QTest::newRow("reset code digits only") << "reset"
                                            << ""
                                            << "1a2b3c"
                                            << "123";
    QTest::newRow("reset code no seventh digit") << "reset"
                                                 << "123456"
                                                 << "1234567"
                                                 << "123456";
}

void tst_AccountPages::inputFilters()
{
    QFETCH(QString, filter);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // A filter name other than "login" or "verify" selects the reset filter, so a misspelled name
    // in a row would silently test the wrong rule.
    const toolkit::TextFilter rule = filter == u"login"_s    ? app::loginIdFilter()
                                     : filter == u"verify"_s ? app::verificationCodeFilter()
                                                             : app::resetCodeFilter();
    QCOMPARE(toolkit::applyTextFilter(rule, before, typed, int(typed.size())).text, expected);
}

// The rows pin two different measures for a password: at least eight characters, counted as code
// points, and at most 72 bytes, counted in UTF-8. The code has to be six ASCII digits once
// surrounding blanks are removed.
void tst_AccountPages::passwordResetValidation_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("expected");  // empty: accepted
    const QString ok = u"password"_s;
    QTest::newRow("accepted") << "123456" << ok << ok << "";
    QTest::newRow("code trimmed") << " 123456 " << ok << ok << "";
    QTest::newRow("five digits") << "12345" << ok << ok << app::accounttext::kCodeFormatError;
    QTest::newRow("letter in code") << "12345a" << ok << ok << app::accounttext::kCodeFormatError;
    // These characters count as digits in Unicode, so a check built on QChar::isDigit() would
    // wrongly accept them.
    QTest::newRow("full-width digits")
        << "１２３４５６" << ok << ok << app::accounttext::kCodeFormatError;
    QTest::newRow("seven characters") << "123456"
                                      << "passwor"
                                      << "passwor" << app::accounttext::kPasswordLengthError;
    // U+3042 takes three bytes in UTF-8, so eight of them are 24 bytes. They meet the minimum as
    // eight characters and stay far below the byte limit.
    const QString eightKana = QString(8, QChar(0x3042));
    QTest::newRow("eight hiragana (24 bytes)") << "123456" << eightKana << eightKana << "";
    // 25 characters of three bytes are 75 bytes, over the limit of 72, although 25 characters
    // alone would be fine.
    const QString kana25 = QString(25, QChar(0x3042));
    QTest::newRow("25 hiragana (75 bytes)")
        << "123456" << kana25 << kana25 << app::accounttext::kPasswordLengthError;
    // One byte per letter: 72 letters sit exactly on the limit and pass, while the 73 below exceed
    // it by one.
    const QString ascii72 = QString(72, u'a');
    QTest::newRow("72 ASCII") << "123456" << ascii72 << ascii72 << "";
    const QString ascii73 = QString(73, u'a');
    QTest::newRow("73 ASCII") << "123456" << ascii73 << ascii73
                              << app::accounttext::kPasswordLengthError;
    // Seven characters and one outside the BMP: eight code points.
    const QString astral = u"passwor"_s + QString::fromUcs4(U"\U0001F600", 1);
    QTest::newRow("astral counts as one") << "123456" << astral << astral << "";
    // The passwords are not trimmed as the code is; if they were, this pair would match.
    QTest::newRow("trailing blank differs")
        << "123456" << ok << ok + u' ' << app::accounttext::kPasswordMismatchError;
    // All three inputs are wrong here: the code has one digit, the password five characters, and
    // the confirmation differs. Only the code's error may be reported.
    QTest::newRow("code checked before length") << "1"
                                                << "short"
                                                << "other" << app::accounttext::kCodeFormatError;
}

void tst_AccountPages::passwordResetValidation()
{
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, expected);
    // An accepted input gives no value, which is mapped to the empty string that the rows use for
    // "accepted".
    QCOMPARE(app::passwordResetError(code, password, confirmation).value_or(QString()), expected);
}

void tst_AccountPages::rememberingCredentials_data()
{
    using Entries = QHash<QString, QString>;
    QTest::addColumn<QString>("loginId");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("failingWrites");
    QTest::addColumn<bool>("available");
    QTest::addColumn<Entries>("expected");
    // Has to equal the entries that rememberingCredentials() puts into the store, since the last
    // row expects them back untouched.
    const Entries old{
        {kIdKey, u"other"_s}, {kPasswordKey, u"other-pw"_s}, {kEmailKey, u"other@example.com"_s}};
    QTest::newRow("all three, e-mail trimmed and lower-cased")
        << " mina "
        << " Mina@Example.COM " << QStringList() << true
        << Entries{
               {kIdKey, u"mina"_s}, {kPasswordKey, u"pw"_s}, {kEmailKey, u"mina@example.com"_s}};
    // A value that is blank after trimming does not overwrite its entry. The password is still
    // written, so this row ends with a mixture of old and new entries.
    QTest::newRow("blank id and e-mail keep the old entries")
        << " "
        << "" << QStringList() << true
        << Entries{
               {kIdKey, u"other"_s}, {kPasswordKey, u"pw"_s}, {kEmailKey, u"other@example.com"_s}};
    // Besides the old password, the e-mail is gone too: after a failed password write only the new
    // id may remain.
    QTest::newRow("failed password write leaves no other account's password")
        << "mina"
        << "mina@example.com" << QStringList{kPasswordKey} << true << Entries{{kIdKey, u"mina"_s}};
    // The old id survives because its replacement could not be written, but neither the old nor
    // the new password may stay beside it, and no e-mail either.
    QTest::newRow("failed id write leaves no password")
        << "mina"
        << "mina@example.com" << QStringList{kIdKey} << true << Entries{{kIdKey, u"other"_s}};
    // The last of the failure cases keeps the most: id and password already belong to the new
    // account, so only the e-mail is missing.
    QTest::newRow("failed e-mail write leaves no other account's e-mail")
        << "mina"
        << "mina@example.com" << QStringList{kEmailKey} << true
        << Entries{{kIdKey, u"mina"_s}, {kPasswordKey, u"pw"_s}};
    QTest::newRow("no keyring: nothing changes")
        << "mina"
        << "mina@example.com" << QStringList() << false << old;
}

void tst_AccountPages::rememberingCredentials()
{
    using Entries = QHash<QString, QString>;
    QFETCH(QString, loginId);
    QFETCH(QString, email);
    QFETCH(QStringList, failingWrites);
    QFETCH(bool, available);
    // The alias is needed because the comma in QHash<QString, QString> would split the macro's
    // arguments.
    QFETCH(Entries, expected);
    Root root;
    QVERIFY(root.start());
    FakeSecureStore &store = *root.platform.secureStore;
    // Starts with another account's entries, so that anything left over from it shows up in the
    // comparison.
    store.entries = {
        {kIdKey, u"other"_s}, {kPasswordKey, u"other-pw"_s}, {kEmailKey, u"other@example.com"_s}};
    store.failingWrites = QSet<QString>(failingWrites.begin(), failingWrites.end());
    store.available = available;
    // The completion callback is awaited on every row, so it has to be called after failed writes
    // and without a keyring as well.
    bool done = false;
    root.app->rememberLoginCredentials(loginId, u"pw"_s, email, [&] { done = true; });
    QVERIFY(root.settle([&] { return done; }));
    QCOMPARE(store.entries, expected);
}

// `left` is what the store has to contain afterwards: opening the form may delete entries as well
// as read them.
void tst_AccountPages::prefillFromTheStore_data()
{
    using Entries = QHash<QString, QString>;
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("failingReads");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Entries>("left");
    const Entries full{
        {kIdKey, u"mina"_s}, {kPasswordKey, u"pw"_s}, {kEmailKey, u"mina@example.com"_s}};
    QTest::newRow("remembered") << full << QStringList() << "mina"
                                << "pw" << full;
    // A password or e-mail without an id belongs to no usable login, so both are removed and the
    // form stays empty.
    QTest::newRow("no id: the stray entries go")
        << Entries{{kPasswordKey, u"pw"_s}, {kEmailKey, u"x@example.com"_s}} << QStringList() << ""
        << "" << Entries{};
    // One unreadable entry does not spoil the others: the id is still filled in, and the password
    // entry stays in the store for a later attempt.
    QTest::newRow("password unreadable: the id alone")
        << full << QStringList{kPasswordKey} << "mina"
        << "" << full;
    // A failed read has to be told apart from a missing id. Treating it like the row without an id
    // would delete a login that is still in the store.
    QTest::newRow("id unreadable: nothing read, nothing deleted")
        << full << QStringList{kIdKey} << ""
        << "" << full;
}

void tst_AccountPages::prefillFromTheStore()
{
    using Entries = QHash<QString, QString>;
    QFETCH(Entries, entries);
    QFETCH(QStringList, failingReads);
    QFETCH(QString, id);
    QFETCH(QString, password);
    QFETCH(Entries, left);
    Root root;
    QVERIFY(root.start());
    root.platform.secureStore->entries = entries;
    root.platform.secureStore->failingReads =
        QSet<QString>(failingReads.begin(), failingReads.end());
    // False opens the form for login, true for registration. The stage changes at once, before the
    // store has answered.
    root.app->openAccountAuth(false);
    QCOMPARE(root.app->stage(), AppStage::accountAuth);
    // Rows with failing reads end with nothing filled in, so there is no positive condition to
    // wait for; the store is run until it is idle instead.
    QVERIFY(root.settleStore());
    QCOMPARE(root.app->loginPrefillId(), id);
    QCOMPARE(root.app->loginPrefillPassword(), password);
    QCOMPARE(root.platform.secureStore->entries, left);
    // The shown form took the values; the password never shows its text.
    QCOMPARE(root.field(u"account-login-id-field"_s)->text(), id);
    QCOMPARE(root.field(u"account-password-field"_s)->text(), password);
    QCOMPARE(root.field(u"account-password-field"_s)->lineEdit()->echoMode(), QLineEdit::Password);
    // Login and registration share one page, so the e-mail field exists in login mode too and has
    // to be hidden.
    QVERIFY(!root.field(u"account-email-field"_s)->isVisibleTo(root.page()));
}

void tst_AccountPages::lateStoreAnswerAfterAModeChangeIsIgnored()
{
    Root root;
    QVERIFY(root.start());
    root.platform.secureStore->entries = {{kIdKey, u"mina"_s}, {kPasswordKey, u"pw"_s}};
    // The store has not been told to answer yet, so the reads begun by this login form are still
    // waiting when the form is left and reopened for registration. Their answers arrive only in
    // settleStore() below.
    root.app->openAccountAuth(false);
    root.app->backFromAccountAuth();
    root.app->openAccountAuth(true);
    QVERIFY(root.settleStore());
    QVERIFY(root.app->registrationMode());
    // The late answer may change neither the app's prefill nor the visible field; otherwise a
    // remembered login would appear in the form for a new account.
    QCOMPARE(root.app->loginPrefillId(), QString());
    QCOMPARE(root.field(u"account-login-id-field"_s)->text(), QString());
    QVERIFY(root.field(u"account-email-field"_s)->isVisibleTo(root.page()));
}

void tst_AccountPages::clearingDeletesEveryEntryDespiteFailures()
{
    Root root;
    QVERIFY(root.start());
    FakeSecureStore &store = *root.platform.secureStore;
    store.entries = {{kIdKey, u"mina"_s}, {kPasswordKey, u"pw"_s}, {kEmailKey, u"m@e.com"_s}};
    bool done = false;
    root.app->clearRememberedLoginCredentials([&] { done = true; });
    QVERIFY(root.settle([&] { return done; }));
    QVERIFY(store.entries.isEmpty());
    // The log has to hold exactly these entries in this order, so a removal that is skipped,
    // repeated or moved fails the test even if the store ends up empty.
    QCOMPARE(store.log, (QStringList{u"remove "_s + kIdKey, u"remove "_s + kEmailKey,
                                     u"remove "_s + kPasswordKey}));
}

// A row gives the two scripted answers, for login and for character options, and the resulting
// stage, error line and whether the login was stored. The stage is carried as an int and converted
// back where it is compared.
void tst_AccountPages::loginRoutes_data()
{
    QTest::addColumn<int>("loginStatus");
    QTest::addColumn<QByteArray>("loginBody");
    QTest::addColumn<int>("optionsStatus");
    QTest::addColumn<QByteArray>("optionsBody");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("remembered");
    const QByteArray options =
        QByteArray::fromStdString(testDataJson(u"character_options.json"_s).dump());
    // The options answer is a 404 on purpose: a session that already has a character has to reach
    // the game without depending on them.
    QTest::newRow("selected character: the game session starts")
        << 200 << sessionBody(true) << 404 << QByteArray("{}") << int(AppStage::characterSelect)
        << "" << true;
    QTest::newRow("no character: creation with the options")
        << 200 << sessionBody(false) << 200 << options << int(AppStage::characterCreate) << ""
        << true;
    QTest::newRow("refused: inline error")
        << 401 << QByteArray(R"({"message":"ログインIDまたはパスワードが違います"})") << 404
        << QByteArray("{}") << int(AppStage::accountAuth)
        << u"ログインIDまたはパスワードが違います"_s << false;
    // Here the login is granted and only the later options request fails, so the credentials are
    // expected in the store although the user is back at the form.
    QTest::newRow("options fail: inline error, login already remembered")
        << 200 << sessionBody(false) << 503 << QByteArray(R"({"message":"混雑しています"})")
        << int(AppStage::accountAuth) << u"混雑しています"_s << true;
}

void tst_AccountPages::loginRoutes()
{
    QFETCH(int, loginStatus);
    QFETCH(QByteArray, loginBody);
    QFETCH(int, optionsStatus);
    QFETCH(QByteArray, optionsBody);
    QFETCH(int, stage);
    QFETCH(QString, error);
    QFETCH(bool, remembered);
    Root root;
    QVERIFY(root.start());
    root.rest.script("POST", "/api/v1/auth/login", ScriptedAnswer::json(loginStatus, loginBody));
    root.rest.script("GET", "/api/v1/character-options",
                     ScriptedAnswer::json(optionsStatus, optionsBody));
    // The store is empty, so the form opens without a prefill. Its reads are settled before
    // typing, which keeps this test apart from the one about late answers.
    root.app->openAccountAuth(false);
    QVERIFY(root.settleStore());
    root.type(u"account-login-id-field"_s, u"mina_01"_s);
    root.type(u"account-password-field"_s, u"secret-pw"_s);
    // Enter in the password field submits.
    QTest::keyClick(root.field(u"account-password-field"_s)->lineEdit(), Qt::Key_Return);
    // Checked without running the event loop in between, so the submission has to switch to the
    // loading stage and set busy directly from the key press.
    QCOMPARE(root.app->stage(), AppStage::loading);
    QVERIFY(root.app->busy());
    // This wait ends at whatever stage follows loading. The route with a character gets a further
    // wait, in case characterSelect is not the first stage after it.
    QVERIFY(root.settle([&] { return root.app->stage() != AppStage::loading; }));
    if (stage == int(AppStage::characterSelect))
        QVERIFY(root.settle([&] { return root.app->stage() == AppStage::characterSelect; }));
    QCOMPARE(int(root.app->stage()), stage);
    QVERIFY(!root.app->busy());
    QCOMPARE(root.app->inlineError().value_or(QString()), error);
    // Both sides are compared as parsed JSON, so the order of the members does not matter.
    QVERIFY(jsonOf(root.lastBodyTo("/api/v1/auth/login"))
            == (Json{{"login_id", "mina_01"}, {"password", "secret-pw"}}));
    const QHash<QString, QString> expected =
        remembered ? QHash<QString, QString>{{kIdKey, u"mina_01"_s},
                                             {kPasswordKey, u"secret-pw"_s},
                                             {kEmailKey, u"mina@example.com"_s}}
                   : QHash<QString, QString>{};
    QCOMPARE(root.platform.secureStore->entries, expected);
    // A game client may be created only for the route with a character; each of the other routes
    // has to leave the count at 0.
    QCOMPARE(root.gameClients, stage == int(AppStage::characterSelect) ? 1 : 0);
    if (stage == int(AppStage::accountAuth)) {
        // The form comes back at the prefill (the remembered login after a granted session),
        // with the failure under the fields.
        QCOMPARE(root.errorLine(), error);
        QCOMPARE(root.field(u"account-login-id-field"_s)->text(),
                 remembered ? u"mina_01"_s : QString());
        QCOMPARE(root.field(u"account-password-field"_s)->text(),
                 remembered ? u"secret-pw"_s : QString());
        // A failure after the granted login keeps the session; a refused login never had one.
        QCOMPARE(root.app->accountSession().has_value(), remembered);
    }
    if (stage == int(AppStage::characterCreate))
        QVERIFY(root.app->characterOptions().has_value());
}

void tst_AccountPages::loginPageKeepsTypedTextWhenThePrefillArrives()
{
    Root root;
    QVERIFY(root.start());
    root.platform.secureStore->entries = {{kIdKey, u"mina"_s}, {kPasswordKey, u"pw"_s}};
    root.app->openAccountAuth(false);
    // Typed while the store's answer is still outstanding. The prefill is decided for each field:
    // the id is no longer empty and keeps "typed_id", while the untouched password takes "pw".
    root.type(u"account-login-id-field"_s, u"typed_id"_s);
    QVERIFY(root.settleStore());
    QCOMPARE(root.field(u"account-login-id-field"_s)->text(), u"typed_id"_s);
    QCOMPARE(root.field(u"account-password-field"_s)->text(), u"pw"_s);
    // Busy: the buttons are disabled.
    root.rest.script("POST", "/api/v1/auth/login", ScriptedAnswer::noAnswer());
    // Reopening fills the form from the store again, so the press below has a login to submit. The
    // scripted request gets no answer, which keeps the app busy for the remaining checks.
    root.app->openAccountAuth(false);
    QVERIFY(root.settleStore());
    root.press(u"account-primary-button"_s);
    QVERIFY(root.app->busy());
    root.app->openAccountAuth(true);  // refused while busy
    QCOMPARE(root.app->stage(), AppStage::loading);
}

void tst_AccountPages::registrationAndVerification()
{
    Root root;
    QVERIFY(root.start());
    root.rest.script("POST", "/api/v1/auth/register", refusal("ログインIDは3文字以上です"));
    root.app->openAccountAuth(true);
    // The three values are poor on purpose. The page has to pass them on as they are and leave the
    // judgement to the server.
    root.type(u"account-login-id-field"_s, u"ab"_s);
    root.type(u"account-email-field"_s, u""_s);
    root.type(u"account-password-field"_s, u"short"_s);
    root.press(u"account-primary-button"_s);
    QVERIFY(root.settle([&] { return root.app->stage() == AppStage::accountAuth; }));
    // Sent unchanged; refused in the toast; the form comes back empty.
    QVERIFY(jsonOf(root.lastBodyTo("/api/v1/auth/register"))
            == (Json{{"login_id", "ab"}, {"email", ""}, {"password", "short"}}));
    // Registration reports a refusal in the toast, whereas the login form shows it in the line
    // under the fields; the inline error therefore has to stay unset.
    QCOMPARE(root.app->toastText().value_or(QString()), u"ログインIDは3文字以上です"_s);
    QVERIFY(!root.app->inlineError());
    QCOMPARE(root.field(u"account-login-id-field"_s)->text(), QString());

    root.rest.script("POST", "/api/v1/auth/register", ScriptedAnswer::json(200, kVerification));
    root.type(u"account-login-id-field"_s, u"new_one"_s);
    root.type(u"account-email-field"_s, u"new@example.com"_s);
    root.type(u"account-password-field"_s, u"password1"_s);
    QTest::keyClick(root.field(u"account-password-field"_s)->lineEdit(), Qt::Key_Return);
    QVERIFY(root.settle([&] { return root.app->stage() == AppStage::accountVerification; }));
    // The toast from the refused attempt has to be gone once a later attempt succeeds.
    QVERIFY(!root.app->toastText());
    auto *instruction = root.control<toolkit::TextLabel>(u"account-verification-instruction"_s);
    QCOMPARE(instruction->text(), u"new@example.com に送信した6桁の確認コードを入力してください"_s);

    // A refused code: toast, and the page comes back with an empty field.
    root.rest.script("POST", "/api/v1/auth/register/verify", refusal("確認コードが違います"));
    root.type(u"account-verification-code-field"_s, u"12a4567"_s);
    // The letter is kept and the seventh character cut. The same six characters are expected in
    // the request below, so what the field shows is what is sent.
    QCOMPARE(root.field(u"account-verification-code-field"_s)->text(), u"12a456"_s);
    root.press(u"account-verification-submit"_s);
    QVERIFY(root.settle([&] { return root.app->stage() == AppStage::accountVerification; }));
    QCOMPARE(root.app->toastText().value_or(QString()), u"確認コードが違います"_s);
    QCOMPARE(root.field(u"account-verification-code-field"_s)->text(), QString());
    QVERIFY(jsonOf(root.lastBodyTo("/api/v1/auth/register/verify"))
            == (Json{{"verification_id", "v-1"}, {"code", "12a456"}}));

    // Back: the registration form with what was sent.
    root.press(u"account-back-button"_s);
    // Going back differs from a refusal: after the refused registration above the form came back
    // empty, here it holds the values that led to the code.
    QCOMPARE(root.app->stage(), AppStage::accountAuth);
    QCOMPARE(root.field(u"account-login-id-field"_s)->text(), u"new_one"_s);
    QCOMPARE(root.field(u"account-email-field"_s)->text(), u"new@example.com"_s);
    QCOMPARE(root.field(u"account-password-field"_s)->text(), u"password1"_s);

    // Again, and this time the code is accepted: the login is remembered and the account
    // without a character goes to character creation.
    root.press(u"account-primary-button"_s);
    // The fields were not retyped and the registration was not scripted again, so this step relies
    // on the restored values and on the fake server repeating its last answer.
    QVERIFY(root.settle([&] { return root.app->stage() == AppStage::accountVerification; }));
    // This session has neither character nor e-mail. The character options come from the answer
    // that start() scripted, which lets the app reach character creation.
    root.rest.script("POST", "/api/v1/auth/register/verify",
                     ScriptedAnswer::json(200, sessionBody(false, false)));
    root.type(u"account-verification-code-field"_s, u"123456"_s);
    root.press(u"account-verification-submit"_s);
    QVERIFY(root.settle([&] { return root.app->stage() == AppStage::characterCreate; }));
    // The finished verification must not linger once its code has been used.
    QVERIFY(!root.app->verificationRequest());
    // The session's login id wins; the registration e-mail stands in for the missing one.
    QCOMPARE(root.platform.secureStore->entries,
             (QHash<QString, QString>{{kIdKey, u"mina_01"_s},
                                      {kPasswordKey, u"password1"_s},
                                      {kEmailKey, u"new@example.com"_s}}));
}

void tst_AccountPages::verifiedButSessionFailedLeadsToTheFilledLoginForm()
{
    Root root;
    QVERIFY(root.start());
    root.rest.script("POST", "/api/v1/auth/register", ScriptedAnswer::json(200, kVerification));
    root.rest.script("POST", "/api/v1/auth/register/verify",
                     ScriptedAnswer::json(200, sessionBody(false)));
    // The code is accepted but the next request is refused, so the account exists while its
    // session could not be continued. Asking for the code again would make no sense at that point.
    root.rest.script("GET", "/api/v1/character-options", refusal("混雑しています"));
    root.app->openAccountAuth(true);
    root.type(u"account-login-id-field"_s, u"new_one"_s);
    root.type(u"account-email-field"_s, u"new@example.com"_s);
    root.type(u"account-password-field"_s, u"password1"_s);
    root.press(u"account-primary-button"_s);
    QVERIFY(root.settle([&] { return root.app->stage() == AppStage::accountVerification; }));
    root.type(u"account-verification-code-field"_s, u"123456"_s);
    root.press(u"account-verification-submit"_s);
    QVERIFY(root.settle([&] { return root.app->stage() == AppStage::accountAuth; }));

    // The login form, filled with the new account, the failure under it.
    QVERIFY(!root.app->registrationMode());
    QVERIFY(!root.app->busy());
    QCOMPARE(root.errorLine(), u"混雑しています"_s);
    // The id comes from the session answer, "mina_01", and not from the "new_one" that was typed.
    // The password can only be the typed one, as the answer doesn't contain it.
    QCOMPARE(root.field(u"account-login-id-field"_s)->text(), u"mina_01"_s);
    QCOMPARE(root.field(u"account-password-field"_s)->text(), u"password1"_s);

    // One press tries again.
    root.rest.script("POST", "/api/v1/auth/login", ScriptedAnswer::json(200, sessionBody(false)));
    // Replaces the refusal from above, so that the retry gets past the step that failed. The login
    // then uses the prefilled values without any typing.
    root.rest.script(
        "GET", "/api/v1/character-options",
        ScriptedAnswer::json(
            200, QByteArray::fromStdString(testDataJson(u"character_options.json"_s).dump())));
    root.press(u"account-primary-button"_s);
    QVERIFY(root.settle([&] { return root.app->stage() == AppStage::characterCreate; }));
    QVERIFY(jsonOf(root.lastBodyTo("/api/v1/auth/login"))
            == (Json{{"login_id", "mina_01"}, {"password", "password1"}}));
}

void tst_AccountPages::passwordResetFlow_data()
{
    QTest::addColumn<QString>("rememberedEmail");
    QTest::addColumn<bool>("matches");
    QTest::newRow("the remembered account, other letter case") << " MINA@example.com" << true;
    QTest::newRow("another account") << "other@example.com" << false;
}

void tst_AccountPages::passwordResetFlow()
{
    QFETCH(QString, rememberedEmail);
    QFETCH(bool, matches);
    Root root;
    QVERIFY(root.start());
    FakeSecureStore &store = *root.platform.secureStore;
    store.entries = {
        {kIdKey, u"mina"_s}, {kPasswordKey, u"old-pw"_s}, {kEmailKey, rememberedEmail}};
    // A copy, not a reference: the store may change during the flow, and the row with another
    // account has to end with exactly these entries.
    const auto before = store.entries;
    root.app->openAccountAuth(false);
    QVERIFY(root.settleStore());
    root.press(u"account-forgot-password"_s);
    QCOMPARE(root.app->stage(), AppStage::passwordResetRequest);
    // The remembered e-mail is in the store, yet the reset form starts empty.
    QCOMPARE(root.field(u"password-reset-email"_s)->text(), QString());

    root.rest.script("POST", "/api/v1/auth/password/reset", ScriptedAnswer::json(200, kReset));
    root.type(u"password-reset-email"_s, u"mina@example.com"_s);
    QTest::keyClick(root.field(u"password-reset-email"_s)->lineEdit(), Qt::Key_Return);
    QVERIFY(root.settle([&] { return root.app->stage() == AppStage::passwordResetConfirm; }));
    QCOMPARE(root.control<toolkit::TextLabel>(u"password-reset-shown-email"_s)->text(),
             u"mina@example.com"_s);

    // The page's own check: nothing is sent.
    root.type(u"password-reset-code"_s, u"12345"_s);
    root.type(u"password-reset-new-password"_s, u"brand-new-pw"_s);
    root.type(u"password-reset-confirm-password"_s, u"brand-new-pw"_s);
    root.press(u"account-primary-button"_s);
    QCOMPARE(root.errorLine(), app::accounttext::kCodeFormatError);
    // A five-digit code fails the page's own check, so the error appears without a request. The
    // zero count is what proves it, since the text alone could also come from a server.
    QCOMPARE(root.requestsTo("/api/v1/auth/password/reset/verify"), 0);

    // Refused by the server: inline, the fields as typed.
    root.rest.script("POST", "/api/v1/auth/password/reset/verify", refusal("確認コードが違います"));
    // Only the code is corrected; the two passwords are still in their fields from the attempt
    // above.
    root.type(u"password-reset-code"_s, u"123456"_s);
    root.press(u"account-primary-button"_s);
    // The stage is the same before and after this request, so it can't signal the end; busy() can.
    QVERIFY(root.settle([&] { return !root.app->busy(); }));
    QCOMPARE(root.app->stage(), AppStage::passwordResetConfirm);
    QCOMPARE(root.errorLine(), u"確認コードが違います"_s);
    QCOMPARE(root.field(u"password-reset-new-password"_s)->text(), u"brand-new-pw"_s);

    // An empty JSON object is enough as a success answer; the flow takes no value from it.
    root.rest.script("POST", "/api/v1/auth/password/reset/verify", ScriptedAnswer::json(200, "{}"));
    QTest::keyClick(root.field(u"password-reset-confirm-password"_s)->lineEdit(), Qt::Key_Return);
    QVERIFY(root.settle([&] { return root.app->stage() == AppStage::accountAuth; }));
    // The stage can change before the store work is finished. The comparison with the remembered
    // e-mail, a new password entry and the form's prefill all need the store's answers, so they
    // are settled before the checks.
    QVERIFY(root.settleStore());
    QVERIFY(jsonOf(root.lastBodyTo("/api/v1/auth/password/reset/verify"))
            == (Json{
                {"verification_id", "r-1"}, {"code", "123456"}, {"new_password", "brand-new-pw"}}));
    QVERIFY(!root.app->registrationMode());
    QVERIFY(!root.app->resetRequest());
    QCOMPARE(root.field(u"account-login-id-field"_s)->text(), u"mina"_s);
    // For the remembered account the new password replaces "old-pw" in both the form and the
    // store, and the e-mail is rewritten in its trimmed lower-case form. For another account,
    // replacing it would break a login that still works.
    if (matches) {
        QCOMPARE(root.field(u"account-password-field"_s)->text(), u"brand-new-pw"_s);
        QCOMPARE(store.entries, (QHash<QString, QString>{{kIdKey, u"mina"_s},
                                                         {kPasswordKey, u"brand-new-pw"_s},
                                                         {kEmailKey, u"mina@example.com"_s}}));
    } else {
        QCOMPARE(root.field(u"account-password-field"_s)->text(), u"old-pw"_s);
        QCOMPARE(store.entries, before);
    }
}

void tst_AccountPages::passwordResetRequestFailureKeepsTheTypedEmail()
{
    Root root;
    QVERIFY(root.start());
    // The blank e-mail is trimmed but not held back: the request goes out with an empty string,
    // and the server's refusal is what the page shows.
    root.app->openPasswordReset(u"  "_s);
    root.rest.script("POST", "/api/v1/auth/password/reset",
                     refusal("メールアドレスを入力してください"));
    root.press(u"account-primary-button"_s);
    QVERIFY(root.settle([&] { return !root.app->busy(); }));
    QCOMPARE(root.lastBodyTo("/api/v1/auth/password/reset"), QByteArray(R"({"email":""})"));
    QCOMPARE(root.errorLine(), u"メールアドレスを入力してください"_s);

    // Kept to prove that a failed request leaves the same page object in place, which is how the
    // typed text survives. The second press gets the same refusal, as nothing new was scripted.
    QWidget *page = root.page();
    root.type(u"password-reset-email"_s, u"typo@example"_s);
    root.press(u"account-primary-button"_s);
    QVERIFY(root.settle([&] { return !root.app->busy(); }));
    QCOMPARE(root.page(), page);
    QCOMPARE(root.field(u"password-reset-email"_s)->text(), u"typo@example"_s);

    // Confirmation, then "change e-mail": the request step with the request's e-mail.
    root.rest.script("POST", "/api/v1/auth/password/reset", ScriptedAnswer::json(200, kReset));
    root.press(u"account-primary-button"_s);
    QVERIFY(root.settle([&] { return root.app->stage() == AppStage::passwordResetConfirm; }));
    root.press(u"account-back-button"_s);
    QCOMPARE(root.app->stage(), AppStage::passwordResetRequest);
    // The field shows the address from the server's answer, not the "typo@example" that was typed
    // before the step succeeded.
    QCOMPARE(root.field(u"password-reset-email"_s)->text(), u"mina@example.com"_s);
    root.press(u"account-back-button"_s);
    QCOMPARE(root.app->stage(), AppStage::accountAuth);
    QVERIFY(!root.app->registrationMode());
}

void tst_AccountPages::formsOnTheCanvas_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("panelKey");
    QTest::newRow("login, busy") << Form::login << true << u"account-auth-onboarding-panel"_s;
    QTest::newRow("registration, busy")
        << Form::registration << true << u"account-auth-onboarding-panel"_s;
    QTest::newRow("verification, busy")
        << Form::verification << true << u"account-verification-onboarding-panel"_s;
    QTest::newRow("reset request, busy")
        << Form::resetRequest << true << u"password-reset-request-panel"_s;
    // The only row that isn't busy. The form has to accept a press there, so that it can produce
    // its own error instead of the one passed in.
    QTest::newRow("reset confirmation")
        << Form::resetConfirmation << false << u"password-reset-confirm-panel"_s;
    QTest::newRow("reset confirmation, busy")
        << Form::resetConfirmation << true << u"password-reset-confirm-panel"_s;
}

void tst_AccountPages::formsOnTheCanvas()
{
    // Every form in its error state fits the canvas without scrolling and without squeezing a
    // field, and while busy the spinner stands in the middle of the primary button as the
    // layout finally sized it.
    QFETCH(Form, form);
    QFETCH(bool, busy);
    QFETCH(QString, panelKey);
    // Declared before the host, so it outlives the page, which is a child of the host and works
    // with this ticker. The ticker is never advanced, so no frame time passes during the
    // measurements.
    ManualTicker ticker;
    QWidget host;
    host.resize(1280, 720);
    host.show();
    QWidget *page = formPage(form, busy, ticker, &host);
    if (form == Form::resetConfirmation && !busy) {
        // The page's own error: two passwords that differ.
        page->findChild<toolkit::TextField *>(u"password-reset-code"_s)->setText(u"123456"_s);
        page->findChild<toolkit::TextField *>(u"password-reset-new-password"_s)
            ->setText(u"password1"_s);
        page->findChild<toolkit::TextField *>(u"password-reset-confirm-password"_s)
            ->setText(u"password2"_s);
        page->findChild<toolkit::Button *>(u"account-primary-button"_s)->click();
        // The changed error text can change the layout; its pending requests have to run before
        // the sizes below are read.
        QCoreApplication::processEvents();
        QCOMPARE(page->findChild<toolkit::TextLabel *>(u"account-error-text"_s)->text(),
                 u"新しいパスワードが一致しません"_s);
    }

    const QWidget *panel = page->findChild<QWidget *>(panelKey);
    QVERIFY(panel);
    // Lines that wrap at the panel's width take their room; no field is squeezed for them.
    for (const auto *field : page->findChildren<toolkit::TextField *>()) {
        // Hidden fields are skipped because they take no part in the layout, such as the e-mail
        // field in login mode.
        if (field->isVisible())
            QCOMPARE(field->height(), field->sizeHint().height());
    }
    // The panel's position is relative to its own parent, so it is mapped to the page before it is
    // compared with the canvas height.
    const QRect onPage(panel->mapTo(page, QPoint(0, 0)), panel->size());
    // QRect::bottom() is top + height - 1. A panel from 0 with height 720 has its bottom at 719
    // and just fits; one pixel more fails.
    QVERIFY2(onPage.top() >= 0 && onPage.bottom() < 720,
             qPrintable(u"panel from %1 to %2"_s.arg(onPage.top()).arg(onPage.bottom())));

    // The verification page names its main button differently from the other forms, so both names
    // are tried and the first one found is used.
    const auto *primary = [&]() -> const QWidget * {
        for (const QString &key : {u"account-primary-button"_s, u"account-verification-submit"_s}) {
            if (const auto *button = page->findChild<toolkit::Button *>(key))
                return button;
        }
        return nullptr;
    }();
    QVERIFY(primary);
    const QWidget *spinner = page->findChild<QWidget *>(u"account-busy-spinner"_s);
    // The spinner has to exist on an idle page too, only hidden.
    QCOMPARE(spinner->isVisible(), busy);
    if (busy) {
        // geometry() is in the coordinates of the spinner's parent and rect() in the button's own,
        // so the difference is meaningful only with the spinner directly inside the button. QRectF
        // keeps half pixels: a 21-pixel spinner at x 139 is centred at 149.5, which is 0.5 off the
        // centre of a 300-pixel button and within the tolerance of 1.
        const QPointF offset =
            QRectF(spinner->geometry()).center() - QRectF(primary->rect()).center();
        QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
                 qPrintable(u"spinner off by (%1, %2)"_s.arg(offset.x()).arg(offset.y())));
    }
}

// The test class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be
// included after it.
QTEST_MAIN(tst_AccountPages)
#include "tst_account_pages.moc"
