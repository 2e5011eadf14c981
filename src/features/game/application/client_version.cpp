/*
 * Asks the server for the oldest client version it accepts and turns the answer into a result or
 * an exception with a text for the screen. check() loads the current version, sends the request
 * through a transport made for that one check, and hands the answer to readAnswer(). That function
 * validates the parts in turn: status, JSON object, minimum version, update page, asset manifest
 * and, last, the two version texts. The first part to fail decides the message, because the
 * helpers throw and check() stores the failure in the future.
 */
#include "features/game/application/client_version.h"

#include "core/text/text_utils.h"
#include "features/game/application/app_config.h"
#include "features/game/application/game_api_transport.h"

#include <QPromise>
#include <QStringList>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The texts of the check's failures, all in one place. Screens show them unchanged.
const QString kNotFetched = u"バージョン情報を取得できませんでした（"_s;
const QString kNotFetchedEnd = u"）"_s;
const QString kMalformedAnswer = u"バージョン情報の形式が不正です"_s;
const QString kNoMinimumVersion = u"最低バージョンが設定されていません"_s;
const QString kBadUpdateUrl = u"アップデートURLの形式が不正です"_s;
const QString kBadAssetManifest = u"アセットmanifestの設定が不正です"_s;
const QString kBadVersion = u"アプリバージョンはmajor.minor.patch形式で指定してください"_s;
const QString kNotChecked = u"バージョン情報を確認できませんでした: "_s;

// A value of the answer that has the wrong JSON type; its text follows kNotChecked.
class WrongType : public std::exception
{
public:
    explicit WrongType(QString text) : m_text(std::move(text)) {}
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return "wrong JSON type"; }

private:
    QString m_text;
};

struct Version
{
    qint64 major = 0;
    qint64 minor = 0;
    qint64 patch = 0;
};

// toLongLong() alone would also take a sign or surrounding spaces. The empty test is needed
// because all_of() is true for an empty part, as in "1..2".
bool isAsciiDigits(const QString &part)
{
    return !part.isEmpty()
           && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// " 1.4.2+37 " is trimmed, cut at the plus sign to "1.4.2" and gives 1, 4 and 2. "1.4" has two
// parts and throws, and so does a number too large for qint64, for which toLongLong() sets ok to
// false.
Version parseVersion(const QString &textValue)
{
    QString trimmed = text::trim(textValue);
    const qsizetype plus = trimmed.indexOf(u'+');
    if (plus >= 0)
        trimmed.truncate(plus);
    const QStringList parts = trimmed.split(u'.');
    if (parts.size() != 3)
        throw ClientVersionCheckException(kBadVersion);
    qint64 numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = isAsciiDigits(parts[i]) ? parts[i].toLongLong(&ok) : -1;
        if (!ok || numbers[i] < 0)
            throw ClientVersionCheckException(kBadVersion);
    }
    return {numbers[0], numbers[1], numbers[2]};
}

// An optional string member: none when absent or null; WrongType for another type.
std::optional<QString> optionalText(const Json &object, const char *key)
{
    const Json *value = reader::find(object, key);
    if (value == nullptr || value->is_null())
        return std::nullopt;
    if (!value->is_string())
        throw WrongType(QString::fromLatin1(key) + u" は文字列ではありません"_s);
    return toQString(*value);
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https"_s || scheme == u"http"_s);
}

// `update_urls` as a map from platform key to address text; entries keep their order.
QList<std::pair<QString, QString>> decodeUpdateUrls(const Json *value)
{
    QList<std::pair<QString, QString>> entries;
    if (value == nullptr || value->is_null())
        return entries;
    if (!value->is_object())
        throw ClientVersionCheckException(kBadUpdateUrl);
    for (auto it = value->begin(); it != value->end(); ++it) {
        // A value that is not text fails the whole check, even under the key of another platform.
        if (!it.value().is_string())
            throw ClientVersionCheckException(kBadUpdateUrl);
        const QString key = text::trim(QString::fromStdString(it.key()));
        const QString address = text::trim(toQString(it.value()));
        // A blank entry counts as absent, so a blank "linux" address lets the "default" one apply.
        if (key.isEmpty() || address.isEmpty())
            continue;
        // Trimming can make two keys equal, such as " linux" and "linux"; the later address then
        // wins, in the place of the first.
        const auto same = std::find_if(entries.begin(), entries.end(),
                                       [&key](const auto &entry) { return entry.first == key; });
        if (same != entries.end())
            same->second = address;
        else
            entries.append({key, address});
    }
    return entries;
}

std::optional<QString> entryFor(const QList<std::pair<QString, QString>> &entries,
                                const QString &key)
{
    for (const auto &entry : entries) {
        if (entry.first == key)
            return entry.second;
    }
    return std::nullopt;
}

ClientVersionCheckResult readAnswer(const gameapi::Answer &answer, const QString &current)
{
    if (answer.status < 200 || answer.status > 299)
        throw ClientVersionCheckException(kNotFetched + QString::number(answer.status)
                                          + kNotFetchedEnd);
    Json object;
    try {
        object = gameapi::decodeObject(answer);
    } catch (const gameapi::AnswerFormatError &) {
        throw ClientVersionCheckException(kMalformedAnswer);
    } catch (const GameApiException &) {
        throw ClientVersionCheckException(kMalformedAnswer);
    }

    // Absent, null and blank all end in the same message below; any other type throws WrongType.
    const QString minimum = text::trim(optionalText(object, "minimum_version").value_or(QString()));
    if (minimum.isEmpty())
        throw ClientVersionCheckException(kNoMinimumVersion);

    ClientVersionCheckResult result;
    result.currentVersion = current;
    result.minimumVersion = minimum;

    const auto updateUrls = decodeUpdateUrls(reader::find(object, "update_urls"));
    std::optional<QString> update =
        entryFor(updateUrls, QString::fromLatin1(ClientVersionChecker::kUpdatePlatformKey));
    // The default is looked up only when the platform has no entry. A platform entry that is not a
    // web address fails below and does not fall back.
    if (!update)
        update = entryFor(updateUrls, QString::fromLatin1(ClientVersionChecker::kUpdateDefaultKey));
    if (update) {
        const QUrl url(*update, QUrl::StrictMode);
        if (!isWebAddress(url))
            throw ClientVersionCheckException(kBadUpdateUrl);
        result.updateUri = url;
    }

    const QString manifest =
        text::trim(optionalText(object, "asset_manifest_url").value_or(QString()));
    if (!manifest.isEmpty()) {
        const QUrl url(manifest, QUrl::StrictMode);
        if (!isWebAddress(url))
            throw ClientVersionCheckException(kBadAssetManifest);
        result.assetManifestUri = url;
    }

    // The result is dropped on purpose: the call throws if either text is not a version. A result
    // that leaves here therefore holds two texts that isUpdateRequired() can compare without
    // throwing.
    compareClientVersions(result.currentVersion, result.minimumVersion);
    return result;
}

}  // namespace

ClientVersionCheckException::ClientVersionCheckException(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toStdString())
{
}

bool ClientVersionCheckResult::isUpdateRequired() const
{
    // The parts are compared as numbers: 1.9.0 against a minimum of 1.10.0 gives 9 < 10 in the
    // second part, so an update is required, although "9" sorts after "1" as text.
    return compareClientVersions(currentVersion, minimumVersion) < 0;
}

int compareClientVersions(const QString &left, const QString &right)
{
    const Version a = parseVersion(left);
    const Version b = parseVersion(right);
    for (const auto &[x, y] :
         {std::pair{a.major, b.major}, std::pair{a.minor, b.minor}, std::pair{a.patch, b.patch}}) {
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

ClientVersionChecker::ClientVersionChecker(VersionLoader loader)
    : ClientVersionChecker(std::move(loader), Options())
{
}

ClientVersionChecker::ClientVersionChecker(VersionLoader loader, Options options)
    : m_loader(std::move(loader)), m_options(options)
{
}

QFuture<ClientVersionCheckResult> ClientVersionChecker::check() const
{
    // A QPromise cannot be copied, so the callback and the fail helper share this one.
    auto promise = std::make_shared<QPromise<ClientVersionCheckResult>>();
    QFuture<ClientVersionCheckResult> future = promise->future();
    promise->start();

    QString current;
    try {
        current = text::trim(m_loader ? m_loader() : QString());
    } catch (...) {
        promise->setException(std::current_exception());
        promise->finish();
        return future;
    }

    // An HTTP client of this check's own, closed once the check has its outcome.
    auto *transport = new gameapi::Transport(
        current, m_options.network,
        m_options.timers != nullptr ? *m_options.timers : TimerSource::system());
    const auto fail = [promise](const QString &message) {
        promise->setException(std::make_exception_ptr(ClientVersionCheckException(message)));
    };
    // The callback captures no `this`, so the checker may be destroyed while the request is under
    // way.
    transport->send(
        {gameapi::Method::Get, AppConfig::clientVersionUri(), gameapi::HeaderSet::None, {}, {}},
        transport, [promise, transport, current, fail](const ApiResult<gameapi::Answer> &outcome) {
            if (!outcome.ok()) {
                fail(kNotChecked + outcome.error().message);
            } else {
                try {
                    promise->addResult(readAnswer(outcome.value(), current));
                } catch (const ClientVersionCheckException &exception) {
                    // The specific types must stay ahead of std::exception, which is the base of
                    // both. Caught there, a WrongType would show its English what() text, and a
                    // finished message would get the kNotChecked prefix a second time over its own
                    // wording.
                    fail(exception.message());
                } catch (const WrongType &wrong) {
                    fail(kNotChecked + wrong.text());
                } catch (const std::exception &other) {
                    fail(kNotChecked + QString::fromUtf8(other.what()));
                }
            }
            transport->close();
            transport->deleteLater();
            // Finishing comes last, so a continuation that it starts finds the transport already
            // closed.
            promise->finish();
        });
    return future;
}
