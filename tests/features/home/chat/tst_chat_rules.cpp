// The chat rules that need no widget: the wrapping at 15 units, the time of a line, the
// input's edit filter (length, lines, the break, composition, the byte bound) and the hint
// with the send test.

#include "features/home/chat/chat_rules.h"

#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

// Lets ChatSendFacts travel through a QTest column as a QVariant, which hint_data() and the QFETCH
// in hint() do. The macro must stand outside any namespace, so the type is written with its full
// name here.
Q_DECLARE_METATYPE(home::ChatSendFacts)

namespace {

// One UTF-16 unit that counts as two halves of width. Fifteen of them therefore fill a line that
// takes 30 letters, while the carets in the rows below still move by one for a kana.
const QString kKana = u"あ"_s;

// QString's own fill constructor repeats a single QChar; this repeats a whole string. A count of
// zero or less gives an empty string.
QString repeat(const QString &piece, int count)
{
    QString out;
    for (int i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}

}  // namespace

// Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once for a row. The
// pairing goes by name alone, so the two must be renamed together.
class tst_ChatRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wrapChatText_data();
    void wrapChatText();
    void formatChatTime_data();
    void formatChatTime();
    void inputFormatter_data();
    void inputFormatter();
    void hint_data();
    void hint();
};

// Widths are in halves: a letter is one, a kana two, and a line holds 30. Breaks that are already
// in the text stay where they are.
void tst_ChatRules::wrapChatText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wrapped");

    QTest::newRow("16 kana") << repeat(kKana, 16) << repeat(kKana, 15) + u'\n' + kKana;
    QTest::newRow("15 kana stay on one line") << repeat(kKana, 15) << repeat(kKana, 15);
    QTest::newRow("30 letters") << QString(30, u'a') << QString(30, u'a');
    QTest::newRow("31 letters") << QString(31, u'a') << QString(30, u'a') + u"\na"_s;
    // 29 halves plus 2 make 31, one too many. A wide character is not split over the edge, so the
    // break comes after 29 letters and that line stays one half short.
    QTest::newRow("29 letters and a kana")
        << QString(29, u'a') + kKana << QString(29, u'a') + u'\n' + kKana;
    // The two letters before the break must not count for the next line: 2 + 30 halves would push
    // the last kana down.
    QTest::newRow("a break resets the width")
        << u"ab\n"_s + repeat(kKana, 15) << u"ab\n"_s + repeat(kKana, 15);
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("two breaks keep the empty line") << u"a\n\nb"_s << u"a\n\nb"_s;
    // Wrapping must be stable when it is applied to its own result. The count starts again at the
    // existing break, so no second one is added beside it.
    QTest::newRow("already wrapped text is unchanged")
        << repeat(kKana, 15) + u'\n' + repeat(kKana, 15)
        << repeat(kKana, 15) + u'\n' + repeat(kKana, 15);
    // A letter with a combining accent is one half; an emoji with a variation selector one.
    QTest::newRow("combining accent is one narrow cluster")
        << QString(29, u'a') + u"e\u0301b"_s << QString(29, u'a') + u"e\u0301\nb"_s;
    // 14 kana are 28 halves and the emoji brings the line to exactly 30. The break belongs after
    // the selector; between the two it would tear the cluster apart.
    QTest::newRow("emoji with a variation selector is one wide cluster")
        << repeat(kKana, 14) + u"\u2764\uFE0F"_s + kKana
        << repeat(kKana, 14) + u"\u2764\uFE0F\n"_s + kKana;
    QTest::newRow("a long piece wraps more than once")
        << repeat(kKana, 31) << repeat(kKana, 15) + u'\n' + repeat(kKana, 15) + u'\n' + kKana;
}

void tst_ChatRules::wrapChatText()
{
    QFETCH(QString, text);
    QFETCH(QString, wrapped);
    // The namespace is needed: inside this class the plain name finds the slot itself and not the
    // function under test.
    QCOMPARE(home::wrapChatText(text), wrapped);
}

void tst_ChatRules::formatChatTime_data()
{
    QTest::addColumn<QTime>("localTime");
    QTest::addColumn<QString>("shown");
    QTest::newRow("morning") << QTime(9, 5) << u"09:05"_s;
    QTest::newRow("midnight") << QTime(0, 0) << u"00:00"_s;
    // The seconds are cut off, not rounded, so the last minute of the day does not turn into
    // 00:00.
    QTest::newRow("evening") << QTime(23, 59, 59) << u"23:59"_s;
}

// The row's time is taken as local time and handed over as UTC. The formatter has to convert it
// back, so the expected text does not depend on the time zone of the machine.
void tst_ChatRules::formatChatTime()
{
    QFETCH(QTime, localTime);
    QFETCH(QString, shown);
    // The server's times are UTC: shown in local time.
    const QDateTime utc = QDateTime(QDate(2026, 3, 1), localTime).toUTC();
    QCOMPARE(home::formatChatTime(utc), shown);
}

// A row is one edit: the text before it, the text after it with its caret, and what the input must
// hold then. A refused edit gives back the old text; an accepted one may gain a break, and the
// caret shifts when that break lies before it.
void tst_ChatRules::inputFormatter_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");  // in `after`
    QTest::addColumn<bool>("composing");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("resultCaret");

    const QString kana15 = repeat(kKana, 15);
    // 30 kana, but 31 units long because of the break. That is why the rows using it have carets
    // of 31 and 32.
    const QString kana30 = kana15 + u'\n' + kana15;
    QTest::newRow("a letter") << QString() << u"a"_s << 1 << false << u"a"_s << 1;
    // The edited text has 62 units: 30 letters, the break and 31 letters. Two lines hold 60
    // halves, so the old text returns with its caret at 61.
    QTest::newRow("the 61st letter is refused")
        << QString(30, u'a') + u'\n' + QString(30, u'a')
        << QString(30, u'a') + u'\n' + QString(31, u'a') << 62 << false
        << QString(30, u'a') + u'\n' + QString(30, u'a') << 61;
    QTest::newRow("the 31st kana is refused")
        << kana30 << kana30 + kKana << 32 << false << kana30 << 31;
    // The caret stood at 16, behind the new kana. The break goes in at 15, before the caret, and
    // moves it to 17.
    QTest::newRow("the 16th kana moves onto a second line")
        << kana15 << kana15 + kKana << 16 << false << kana15 + u'\n' + kKana << 17;
    // Three letters are far below the length limit; the number of lines alone refuses this edit.
    QTest::newRow("a third line is refused")
        << u"a\nb"_s << u"a\nb\nc"_s << 5 << false << u"a\nb"_s << 3;
    // The pasted break makes two lines and the 16 kana need one more break, so the result would be
    // "a", 15 kana and 1 kana. The whole paste is dropped, not cut to fit.
    QTest::newRow("a paste that needs a third line is refused")
        << u"a"_s << u"a\n"_s + repeat(kKana, 16) << 18 << false << u"a"_s << 1;
    QTest::newRow("a paste that fits is wrapped")
        << QString() << repeat(kKana, 20) << 20 << false << kana15 + u'\n' + repeat(kKana, 5) << 21;
    QTest::newRow("a pasted break stays")
        << QString() << u"ab\ncd"_s << 5 << false << u"ab\ncd"_s << 5;
    // The new character goes in at index 3, so the caret is 4. The break lands at 15, behind the
    // caret, which therefore stays.
    QTest::newRow("the caret in the middle moves with the break")
        << kana15 << repeat(kKana, 3) + u"い"_s + repeat(kKana, 12) << 4 << false
        << repeat(kKana, 3) + u"い"_s + repeat(kKana, 11) + u'\n' + kKana << 4;
    // 60 letters just fit. With its break the result is 61 units long, so counting the break would
    // wrongly refuse the last letter.
    QTest::newRow("line breaks are not counted")
        << QString(59, u'a') << QString(59, u'a') + u'b' << 60 << false
        << QString(30, u'a') + u'\n' + QString(29, u'a') + u'b' << 61;
    // No break may be put into text that the input method is still composing, so the line runs
    // over its width for the time being.
    QTest::newRow("composing: not wrapped")
        << kana15 << kana15 + kKana << 16 << true << kana15 + kKana << 16;
    QTest::newRow("composing: the length still bounds")
        << kana30 << kana30 + kKana << 32 << true << kana30 << 31;
    // The text before the edit is the overlong line that a composition leaves behind. The first
    // edit outside a composition wraps all of it: 17 units become 18.
    QTest::newRow("after composing the next edit wraps")
        << kana15 + kKana << kana15 + kKana + u"い"_s << 17 << false
        << kana15 + u'\n' + kKana + u"い"_s << 18;
    // One narrow cluster whatever marks it carries: the bytes bound it.
    QTest::newRow("marks past the byte bound are refused")
        << u"a"_s << u"a"_s + QString(520, QChar(0x0301)) << 521 << false << u"a"_s << 1;
    // Composing suspends the wrapping only. The 520 marks add no width, so neither the length nor
    // the line rule would stop them, with or without a composition.
    QTest::newRow("marks past the byte bound, composing")
        << u"a"_s << u"a"_s + QString(520, QChar(0x0301)) << 521 << true << u"a"_s << 1;
}

void tst_ChatRules::inputFormatter()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, caret);
    QFETCH(bool, composing);
    QFETCH(QString, result);
    QFETCH(int, resultCaret);

    // The old caret sits at the end of the old text, so a refused row expects the length of
    // `before` as its caret.
    const int beforeCaret = int(before.size());
    const ChatInputValue out = ChatInputFormatter{}.apply({before, beforeCaret, beforeCaret},
                                                          {after, caret, caret}, composing);
    QCOMPARE(out.text, result);
    // Base and extent are compared separately, since an edit with a collapsed selection must come
    // back collapsed.
    QCOMPARE(out.selectionBase, resultCaret);
    QCOMPARE(out.selectionExtent, resultCaret);
}

void tst_ChatRules::hint_data()
{
    QTest::addColumn<ChatSendFacts>("facts");
    QTest::addColumn<bool>("canSend");
    QTest::addColumn<QString>("hint");

    // The shared starting point: the variants below copy it and change one fact at a time, so a
    // row shows which fact blocks sending.
    const ChatSendFacts ready{.connected = true, .hasRecipient = true};
    ChatSendFacts noCp = ready;
    noCp.cpDepleted = true;
    ChatSendFacts noCpOffline = noCp;
    noCpOffline.connected = false;
    ChatSendFacts offline = ready;
    offline.connected = false;
    ChatSendFacts pending = ready;
    pending.roomChangePending = true;
    const ChatSendFacts friendGone{
        .connected = true, .channel = ChatChannel::friend_, .hasRecipient = false};
    // No direct chat is chosen here, while partnerAway has one but no recipient. Both block
    // sending, but the player has to do something different, so the hints differ.
    const ChatSendFacts noDirect{.connected = true, .channel = ChatChannel::direct};
    const ChatSendFacts partnerAway{
        .connected = true, .channel = ChatChannel::direct, .hasDirectChat = true};
    // Also lacks a direct chat, which shows the order of the hints: being offline is reported
    // before the missing chat, and in noCpOffline the empty CP before being offline.
    ChatSendFacts directOffline = noDirect;
    directOffline.connected = false;

    QTest::newRow("sendable") << ready << true << u"メッセージを入力"_s;
    QTest::newRow("no CP") << noCp << false << u"CPが0のため操作できません"_s;
    QTest::newRow("no CP comes before offline")
        << noCpOffline << false << u"CPが0のため操作できません"_s;
    QTest::newRow("offline") << offline << false << u"接続するとチャットできます"_s;
    QTest::newRow("offline on direct") << directOffline << false << u"接続するとチャットできます"_s;
    QTest::newRow("room change pending") << pending << false << u"送信できません。"_s;
    QTest::newRow("friend no longer in the list") << friendGone << false << u"送信できません。"_s;
    QTest::newRow("no direct chat") << noDirect << false << u"個別会話を選択"_s;
    QTest::newRow("partner elsewhere")
        << partnerAway << false << u"相手が同じロケーションに戻ると送信できます"_s;
}

// Both functions get the same facts, so the send test and the hint cannot drift apart unnoticed.
void tst_ChatRules::hint()
{
    QFETCH(ChatSendFacts, facts);
    QFETCH(bool, canSend);
    QFETCH(QString, hint);
    QCOMPARE(canSendChat(facts), canSend);
    QCOMPARE(chatInputHint(facts), hint);
}

// Runs with a core application only, as these rules need no widgets. The moc include below it is
// required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_ChatRules)
#include "tst_chat_rules.moc"
