// GameClient: the player's reports and contact inquiries over REST, and which of them and
// which announcements hold something unread, with the read marks kept per player in the
// preferences store.

#include "features/game/application/game_client.h"

#include "core/text/text_utils.h"
#include "features/game/application/game_api_client.h"
#include "platform/preferences.h"

#include <QScopeGuard>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The preferences key of a player's read marks: the player id as it stands (the desktop
// store keeps any key flat, separators and all).
QString readStateKey(const QString &playerId)
{
    // Reading and writing both build the key here, so player "p1" has the one entry
    // "game_notification_read_state_v1_p1". A changed prefix would leave the marks already stored
    // under the old key unread.
    return u"game_notification_read_state_v1_"_s + playerId;
}

// The id of the thread's latest administrator message: the server's own mark, else the last
// message an administrator wrote; "" when there is nothing from an administrator to read.
template <typename Thread>
QString latestAdminMessageId(const Thread &thread)
{
    // The server's mark wins even over the messages held, so a thread that arrives with an empty
    // message list can still count as unread.
    if (!thread.lastAdminMessageId.isEmpty())
        return thread.lastAdminMessageId;
    // Walked from the back, so the list has to run from oldest to newest. With messages a1
    // (admin), u1 (user), a2 (admin), u2 (user) the result is a2.
    for (auto it = thread.messages.crbegin(); it != thread.messages.crend(); ++it) {
        if (it->authorType == u"admin")
            return it->id;
    }
    return {};
}

// What tells an announcement without an id from another: its title and body.
QString announcementWithoutIdKey(const AnnouncementModel &announcement)
{
    // The separator keeps the two parts apart: title "ab" with body "c" and title "a" with body
    // "bc" give different keys. Two announcements with the same title and body share a key and are
    // marked read together.
    return announcement.title + u'\x1f' + announcement.body;
}

// The entries of an object member whose values are texts; anything else gives none.
void readTextMap(const Json &object, const char *key, OrderedTextMap<QString> &into)
{
    const Json *value = reader::lenientObject(object, key);
    if (!value)
        return;
    for (const auto &[name, entry] : value->items()) {
        // A value that is not a text costs only its own entry; the rest of the object is still
        // taken.
        if (entry.is_string())
            into.insert(QString::fromStdString(name), toQString(entry));
    }
}

Json textMapJson(const OrderedTextMap<QString> &map)
{
    // Started as an object, not as a default null value, so that an empty map is stored as {}.
    Json object = Json::object();
    // The keys come from this very map, so find cannot miss and its result is dereferenced
    // unchecked.
    for (const QString &key : map.keys())
        object[key.toStdString()] = toJsonText(*map.find(key));
    return object;
}

}  // namespace

// --- What differs between reports and inquiries --------------------------------------------

template <>
struct GameClient::SupportThreads<ReportModel>
{
    // Pointers to members let one template body serve both kinds: the lists are reached with
    // this->*, the marks with m_readState.* and the requests through m_api. A further kind of
    // thread needs a specialization with these same names.
    static constexpr auto kThreads = &GameClient::m_reports;
    static constexpr auto kReadMarks = &NotificationReadState::reportMessageIds;
    static constexpr auto kFetchAll = &GameApiClient::fetchReports;
    static constexpr auto kFetchOne = &GameApiClient::fetchReport;
    static constexpr auto kAddMessage = &GameApiClient::addReportMessage;
    static QString loginRequired() { return u"通報はログイン後に利用できます"_s; }
};

template <>
struct GameClient::SupportThreads<ContactInquiryModel>
{
    static constexpr auto kThreads = &GameClient::m_contactInquiries;
    static constexpr auto kReadMarks = &NotificationReadState::contactInquiryMessageIds;
    static constexpr auto kFetchAll = &GameApiClient::fetchContactInquiries;
    static constexpr auto kFetchOne = &GameApiClient::fetchContactInquiry;
    static constexpr auto kAddMessage = &GameApiClient::addContactInquiryMessage;
    static QString loginRequired() { return u"お問い合わせはログイン後に利用できます"_s; }
};

// --- Unread state --------------------------------------------------------------------------

bool GameClient::hasUnreadAnnouncements() const
{
    if (!m_location)
        return false;
    const QList<AnnouncementModel> &announcements = m_location->announcements;
    return std::any_of(announcements.cbegin(), announcements.cend(),
                       [this](const AnnouncementModel &announcement) {
                           // An announcement with an id is looked up in the marks that go to the
                           // store. One without an id is looked up in a separate set that
                           // toStoredText does not write.
                           return announcement.id.isEmpty()
                                      ? !m_readAnnouncementsWithoutId.contains(
                                          announcementWithoutIdKey(announcement))
                                      : !m_readState.announcementIds.contains(announcement.id);
                       });
}

// A thread is unread when its latest administrator message differs from the marked one. The ids
// are compared for equality only, not for order: mark m5 with latest m7 is unread, and so is mark
// m7 with latest m5. The marks are taken as they are in memory; this const method does not load
// them.
template <typename Thread>
bool GameClient::hasUnreadSupportThreads() const
{
    const QList<Thread> &threads = this->*SupportThreads<Thread>::kThreads;
    const OrderedTextMap<QString> &marks = m_readState.*SupportThreads<Thread>::kReadMarks;
    return std::any_of(threads.cbegin(), threads.cend(), [&marks](const Thread &thread) {
        const QString latest = latestAdminMessageId(thread);
        const QString *read = marks.find(thread.id);
        return !latest.isEmpty() && (!read || *read != latest);
    });
}

bool GameClient::hasUnreadReportMessages() const
{
    return hasUnreadSupportThreads<ReportModel>();
}

bool GameClient::hasUnreadContactInquiryMessages() const
{
    return hasUnreadSupportThreads<ContactInquiryModel>();
}

bool GameClient::hasUnreadSupportMessages() const
{
    return hasUnreadReportMessages() || hasUnreadContactInquiryMessages();
}

// --- Lists and threads ---------------------------------------------------------------------

template <typename Thread>
void GameClient::loadSupportThreads(bool quiet, std::function<void()> finished)
{
    using Kind = SupportThreads<Thread>;
    // The early exits still report the end, but through the event loop, so the caller's callback
    // does not run before this call has returned.
    if (m_disposed)
        return finishLater(std::move(finished));
    if (!m_session) {
        if (!quiet)
            showError(Kind::loginRequired());
        return finishLater(std::move(finished));
    }
    // The marks are loaded before the request goes out, so that listeners told of the new threads
    // compare them with this player's marks and not with an empty or earlier set.
    ensureNotificationReadStateLoaded();
    (m_api.get()->*Kind::kFetchAll)(
        m_session->token, this,
        [this, quiet, finished = std::move(finished)](const ApiResult<QList<Thread>> &result) {
            // The guard calls finished on every way out of this lambda: disposed, failed or done.
            // On success it runs last, after the list is replaced and the listeners are told.
            const auto end = qScopeGuard([&finished] {
                if (finished)
                    finished();
            });
            if (m_disposed)
                return;
            if (!result.ok()) {
                if (!quiet)
                    showError(result.error().message);
                // A failed load leaves the threads held so far in place.
                return;
            }
            this->*Kind::kThreads = result.value();
            touch(GameDomain::support);
            notifyListeners();
        });
}

void GameClient::finishLater(std::function<void()> finished)
{
    // The queued call is bound to this object, so Qt drops it if the object is destroyed before
    // the event loop gets to it. An empty callback queues nothing.
    if (finished)
        QMetaObject::invokeMethod(this, std::move(finished), Qt::QueuedConnection);
}

void GameClient::loadReports(bool quiet, std::function<void()> finished)
{
    loadSupportThreads<ReportModel>(quiet, std::move(finished));
}

void GameClient::loadContactInquiries(bool quiet, std::function<void()> finished)
{
    loadSupportThreads<ContactInquiryModel>(quiet, std::move(finished));
}

// The request is called once, before this method returns, and is not kept. Only the callback given
// to it outlives the call, and that one owns the answer.
template <typename Thread, typename Request>
void GameClient::createSupportThread(Answer<Thread> answer, Request request)
{
    if (!m_session) {
        showError(SupportThreads<Thread>::loginRequired());
        return answerLater<Thread>(std::move(answer), std::nullopt);
    }
    request(m_session->token, [this, answer = std::move(answer)](const ApiResult<Thread> &result) {
        if (!result.ok()) {
            showError(result.error().message);
            return answerLater<Thread>(answer, std::nullopt);
        }
        QList<Thread> threads = this->*SupportThreads<Thread>::kThreads;
        // The created thread goes to the front of the list as the server returned it, without
        // loading the list again.
        threads.prepend(result.value());
        this->*SupportThreads<Thread>::kThreads = std::move(threads);
        touch(GameDomain::support);
        answerLater<Thread>(answer, result.value());
        notifyListeners();
    });
}

void GameClient::createReport(const QDateTime &incidentAt, const QString &location,
                              const QString &method, const QString &offender,
                              const QString &violation, QObject *context, Answer<ReportModel> done)
{
    // The lambda holds this method's arguments by reference. That works only because
    // createSupportThread calls it at once; if it were kept for later, the references would
    // dangle.
    createSupportThread<ReportModel>(
        guardedAnswer(context, std::move(done)), [&](const QString &token, auto callback) {
            m_api->createReport(incidentAt, location, method, offender, violation, token, this,
                                std::move(callback));
        });
}

void GameClient::createContactInquiry(const QString &category, const QString &subject,
                                      const QString &body, QObject *context,
                                      Answer<ContactInquiryModel> done)
{
    createSupportThread<ContactInquiryModel>(
        guardedAnswer(context, std::move(done)), [&](const QString &token, auto callback) {
            m_api->createContactInquiry(category, subject, body, token, this, std::move(callback));
        });
}

// The fetched thread goes only to the answer: the held list is not changed and the listeners are
// not told. A caller that wants it in the list puts it there itself, as replySupportThread does.
template <typename Thread>
void GameClient::fetchSupportThread(const QString &id, bool quiet, Answer<Thread> answer)
{
    using Kind = SupportThreads<Thread>;
    if (m_disposed)
        return answerLater<Thread>(std::move(answer), std::nullopt);
    if (!m_session) {
        if (!quiet)
            showError(Kind::loginRequired());
        return answerLater<Thread>(std::move(answer), std::nullopt);
    }
    (m_api.get()->*Kind::kFetchOne)(
        id, m_session->token, this,
        [this, quiet, answer = std::move(answer)](const ApiResult<Thread> &result) {
            // Quiet holds back only the message; the answer still gets nullopt on failure.
            if (!result.ok() && !quiet)
                showError(result.error().message);
            // A result that arrives after disposal is answered like a failure, even if the request
            // succeeded.
            answerLater<Thread>(answer, result.ok() && !m_disposed
                                            ? std::optional<Thread>(result.value())
                                            : std::nullopt);
        });
}

void GameClient::fetchReport(const QString &reportId, QObject *context, Answer<ReportModel> done)
{
    fetchSupportThread<ReportModel>(reportId, false, guardedAnswer(context, std::move(done)));
}

void GameClient::fetchContactInquiry(const QString &inquiryId, bool quiet, QObject *context,
                                     Answer<ContactInquiryModel> done)
{
    fetchSupportThread<ContactInquiryModel>(inquiryId, quiet,
                                            guardedAnswer(context, std::move(done)));
}

// Runs three requests in a row: fetch the thread, post the message, fetch the thread again for its
// new content. A failure at any step answers nullopt. Since the last fetch can fail after the post
// went through, nullopt does not prove that the message was not posted.
template <typename Thread>
void GameClient::replySupportThread(const QString &id, const QString &text, Answer<Thread> answer)
{
    using Kind = SupportThreads<Thread>;
    // The thread is fetched first: one that cannot be fetched (its failure is shown) gets
    // no reply.
    fetchSupportThread<Thread>(
        id, false, [this, id, text, answer](const std::optional<Thread> &thread) {
            // Passed on directly, since this lambda is itself an answer that fetchSupportThread
            // handed to answerLater.
            if (!thread)
                return answer(std::nullopt);
            // The session is checked again because it may have ended while the fetch was under
            // way. The token is likewise read from the session as it is now.
            if (!m_session) {
                showError(Kind::loginRequired());
                return answerLater<Thread>(answer, std::nullopt);
            }
            (m_api.get()->*Kind::kAddMessage)(
                id, text, m_session->token, this, [this, id, answer](const auto &posted) {
                    if (!posted.ok()) {
                        showError(posted.error().message);
                        return answerLater<Thread>(answer, std::nullopt);
                    }
                    fetchSupportThread<Thread>(
                        id, false, [this, id, answer](const std::optional<Thread> &fresh) {
                            if (!fresh)
                                return answer(std::nullopt);
                            QList<Thread> threads = this->*Kind::kThreads;
                            // Replaces the held thread in its place, so the order of the list
                            // stays. If no held thread has this id, the list is unchanged and the
                            // fresh thread reaches only the answer.
                            std::replace_if(
                                threads.begin(), threads.end(),
                                [&id](const Thread &held) { return held.id == id; }, *fresh);
                            this->*Kind::kThreads = std::move(threads);
                            touch(GameDomain::support);
                            answerLater<Thread>(answer, fresh);
                            notifyListeners();
                        });
                });
        });
}

void GameClient::replyReport(const QString &reportId, const QString &text, QObject *context,
                             Answer<ReportModel> done)
{
    replySupportThread<ReportModel>(reportId, text, guardedAnswer(context, std::move(done)));
}

void GameClient::replyContactInquiry(const QString &inquiryId, const QString &text,
                                     QObject *context, Answer<ContactInquiryModel> done)
{
    replySupportThread<ContactInquiryModel>(inquiryId, text,
                                            guardedAnswer(context, std::move(done)));
}

// --- Read marks ----------------------------------------------------------------------------

void GameClient::markAnnouncementsRead(const QList<AnnouncementModel> &announcements)
{
    // Has to come before the first insert: a load replaces m_readState as a whole and would drop
    // marks added ahead of it.
    ensureNotificationReadStateLoaded();
    bool added = false;
    bool addedWithoutId = false;
    for (const AnnouncementModel &announcement : announcements) {
        if (!announcement.id.isEmpty()) {
            // The insert stands to the left of || so that it runs for each announcement. With the
            // operands swapped, the first new id would set added and every later id would be
            // skipped.
            added = m_readState.announcementIds.insert(announcement.id) || added;
            continue;
        }
        const QString key = announcementWithoutIdKey(announcement);
        if (!m_readAnnouncementsWithoutId.contains(key)) {
            m_readAnnouncementsWithoutId.insert(key);
            addedWithoutId = true;
        }
    }
    if (!added && !addedWithoutId)
        return;
    touch(GameDomain::support);
    // Marks without an id are not part of the stored text, so they alone cause no write, though
    // the listeners are still told.
    if (added)
        persistNotificationReadState();
    notifyListeners();
}

template <typename Thread>
void GameClient::markSupportThreadRead(const Thread &thread)
{
    ensureNotificationReadStateLoaded();
    const QString latest = latestAdminMessageId(thread);
    OrderedTextMap<QString> &marks = m_readState.*SupportThreads<Thread>::kReadMarks;
    const QString *read = marks.find(thread.id);
    // Nothing is written or announced when the mark already fits. With latest m7 and mark m5 the
    // call goes on; a second call returns here, so a listener that marks the thread on each
    // notification does not set off another one.
    if (latest.isEmpty() || (read && *read == latest))
        return;
    marks.insert(thread.id, latest);
    touch(GameDomain::support);
    persistNotificationReadState();
    notifyListeners();
}

void GameClient::markReportMessagesRead(const ReportModel &report)
{
    markSupportThreadRead(report);
}

void GameClient::markContactInquiryMessagesRead(const ContactInquiryModel &inquiry)
{
    markSupportThreadRead(inquiry);
}

// --- The stored read state -----------------------------------------------------------------

QString GameClient::readStatePlayerId() const
{
    // The trimmed id serves both the comparison and the storage key. A blank id counts as no
    // player, the same as no session.
    return m_session ? text::trim(m_session->playerId) : QString();
}

void GameClient::ensureNotificationReadStateLoaded()
{
    // The session's player may change (the server confirms the character): the next call
    // loads that player's marks in place of the old ones.
    const QString playerId = readStatePlayerId();
    // Without a player the marks in memory are left as they are; with the same player the store is
    // not read again.
    if (playerId.isEmpty() || m_readStatePlayerId == playerId)
        return;
    loadNotificationReadState(playerId);
}

void GameClient::loadNotificationReadState(const QString &playerId)
{
    // A store that cannot be read gives no marks, and is not asked again until the first
    // write needs what it holds.
    const std::optional<NotificationReadState> stored = storedNotificationReadState(playerId);
    m_readState = stored.value_or(NotificationReadState());
    m_readStateStoreFailed = !stored;
    // Set after a failed read too; otherwise each call of ensureNotificationReadStateLoaded would
    // read again and throw away the marks made since.
    m_readStatePlayerId = playerId;
    touch(GameDomain::support);
}

// Only a failed read gives nullopt. No store, no entry for the player, or text that does not parse
// all give empty marks, which a later write may replace.
std::optional<GameClient::NotificationReadState> GameClient::storedNotificationReadState(
    const QString &playerId) const
{
    if (!m_preferences)
        return NotificationReadState();
    const platform::Preferences::TextRead read = m_preferences->readText(readStateKey(playerId));
    if (read.failed)
        return std::nullopt;
    return read.text ? NotificationReadState::fromStoredText(*read.text) : NotificationReadState();
}

void GameClient::persistNotificationReadState()
{
    const QString playerId = readStatePlayerId();
    if (playerId.isEmpty() || !m_preferences)
        return;
    if (m_readStateStoreFailed) {
        // The marks that the failed read did not see are taken in before the entry is
        // replaced; while the store still cannot be read, nothing is written.
        const std::optional<NotificationReadState> stored = storedNotificationReadState(playerId);
        // The new marks stay in memory and the flag stays set, so the next mark tries the read
        // again.
        if (!stored)
            return;
        m_readState.addMissing(*stored);
        m_readStateStoreFailed = false;
    }
    // A failed write leaves the old entry in place.
    m_preferences->setText(readStateKey(playerId), m_readState.toStoredText());
}

GameClient::NotificationReadState GameClient::NotificationReadState::fromStoredText(
    const QString &text)
{
    NotificationReadState state;
    const std::optional<Json> json = parseJson(text.toStdString());
    if (!json || !json->is_object())
        return state;
    if (const Json *announcements = reader::find(*json, "announcements")) {
        // Leaves before the reports and inquiries are read, so these stay empty as well. A missing
        // "announcements" member, by contrast, does not stop the other two from being read.
        if (!announcements->is_array())
            return state;  // nothing of it is trusted
        for (const Json &id : *announcements) {
            if (id.is_string())
                state.announcementIds.insert(toQString(id));
        }
    }
    // The member names here and in toStoredText have to match, or marks are lost on the next load.
    readTextMap(*json, "reports", state.reportMessageIds);
    readTextMap(*json, "contact_inquiries", state.contactInquiryMessageIds);
    return state;
}

QString GameClient::NotificationReadState::toStoredText() const
{
    // Made an array from the start: with no ids it is stored as [], whereas a default null would
    // make fromStoredText give up on the whole entry.
    Json announcements = Json::array();
    for (const QString &id : announcementIds.values())
        announcements.push_back(toJsonText(id));
    Json object = Json::object();
    object["announcements"] = std::move(announcements);
    object["reports"] = textMapJson(reportMessageIds);
    object["contact_inquiries"] = textMapJson(contactInquiryMessageIds);
    // Written compactly, with non-ASCII text kept as it is. The replace handler puts a substitute
    // character for invalid UTF-8, where the default handler would throw.
    return QString::fromStdString(object.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void GameClient::NotificationReadState::addMissing(const NotificationReadState &stored)
{
    for (const QString &id : stored.announcementIds.values())
        announcementIds.insert(id);
    const auto addMissingMarks = [](OrderedTextMap<QString> &into,
                                    const OrderedTextMap<QString> &from) {
        for (const QString &key : from.keys()) {
            // Marks in memory win, as they were made after the read that failed. With r1 at m7 in
            // memory and r1 at m5, r2 at m2 stored, the result is r1 at m7 and r2 at m2.
            if (!into.contains(key))
                into.insert(key, *from.find(key));
        }
    };
    addMissingMarks(reportMessageIds, stored.reportMessageIds);
    addMissingMarks(contactInquiryMessageIds, stored.contactInquiryMessageIds);
}
