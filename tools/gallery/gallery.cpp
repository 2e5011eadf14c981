/*
 * Builds every chosen entry in a Fixture of its own, grabs its canvas once per size of kShotSizes,
 * and writes the PNGs together with an HTML index. writeGallery drives the run: shoot handles one
 * entry and hands back a problem text, and only entries without a problem reach writeIndex. The
 * order inside a shot matters: build, show and activate the window, settle, run the whenShown
 * steps, settle again, then resize and grab. Gallery::add checks the names beforehand, because
 * they become file names and section ids.
 */
#include "gallery/gallery.h"

#include "support/fed_game_client.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace gallery {

namespace {

// Long enough for every transition of a route (the dialog barrier's fade) and of a control
// to finish before a shot.
constexpr qint64 kSettleMs = 1000;
// Event-loop turns the offscreen platform may take to activate a window.
constexpr int kActivationTurns = 100;

void report(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Pending events run first, so that whatever building or a step has posted is in place before the
// clock moves; the second pass delivers what the tick itself posted. With time held only the first
// pass runs, which keeps the ticker at the moment a step chose.
void settle(Fixture &fixture)
{
    QCoreApplication::processEvents();
    if (!fixture.timeHeld()) {
        fixture.ticker().advance(kSettleMs);
        QCoreApplication::processEvents();
    }
}

// Polls the event loop, since activation arrives as an event and not as the result of the call.
// Gives up after kActivationTurns turns and returns false; a window that is already active costs
// no turn.
bool activate(QWidget &window)
{
    window.activateWindow();
    for (int turn = 0; turn < kActivationTurns && QApplication::activeWindow() != &window; ++turn) {
        QCoreApplication::processEvents();
    }
    return QApplication::activeWindow() == &window;
}

// Builds `entry` and saves one PNG per shot size into `directory`; the problem, or an empty
// text.
QString shoot(const Entry &entry, const QDir &directory)
{
    // A fresh fixture per entry keeps the clock, routes and game session of one screen out of the
    // next. It is destroyed on each return path below.
    Fixture fixture;
    QWidget *subject = nullptr;
    try {
        subject = entry.build(fixture);
    } catch (const std::exception &failure) {
        return u"the builder failed: "_s + QString::fromUtf8(failure.what());
    }
    if (subject == nullptr) {
        return u"the builder returned no widget"_s;
    }
    // A builder that opened a dialog returns a widget that already lies on a route. Only a widget
    // without one is pushed here.
    if (toolkit::Route::of(subject) == nullptr) {
        fixture.showPage(subject);
    }

    FixedAspectRatioViewport &view = fixture.viewport();
    // Settling and the steps run once, at the first size of 1280x720. The loop below only resizes,
    // so the 1920x1080 shot shows the state already built.
    view.resize(kShotSizes.constFirst());
    view.show();
    view.setFocus();
    // Qt gives keyboard focus only within an active window, so the steps that set focus depend on
    // this having succeeded.
    if (!activate(view)) {
        return u"the canvas window did not become active"_s;
    }
    settle(fixture);
    fixture.runShownSteps();
    settle(fixture);

    for (const QSize &size : kShotSizes) {
        view.resize(size);
        QCoreApplication::processEvents();
        fixture.ticker().flushFrame();
        QCoreApplication::processEvents();
        const QPixmap shot = view.grabCanvas();
        // QPixmap::size counts device pixels: a grab of the 1280x720 window at a pixel ratio of 2
        // would measure 2560x1440. It is reported rather than saved under a name that states
        // another size.
        if (shot.size() != size) {
            return u"the shot at %1x%2 came out %3x%4"_s.arg(size.width())
                .arg(size.height())
                .arg(shot.width())
                .arg(shot.height());
        }
        const QString path = directory.filePath(entry.fileName(size));
        // The image format follows from the .png suffix. If the second size fails, the PNG of the
        // first stays on disk, but the entry is left out of the index.
        if (!shot.save(path)) {
            return u"could not write "_s + path;
        }
    }
    return QString();
}

bool writeIndex(const QList<const Entry *> &entries, const QDir &directory)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves an earlier index in place.
    QSaveFile file(directory.filePath(kIndexFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        return false;
    }
    QTextStream out(&file);
    out << "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<title>Veradune screen gallery</title>\n<style>\n"
           "body { background: #202124; color: #e8eaed; font-family: sans-serif; margin: 24px; }\n"
           "section { margin-bottom: 32px; }\n"
           "h2 { font-size: 18px; margin: 0 0 8px; }\n"
           ".shots { display: flex; gap: 16px; align-items: flex-start; }\n"
           "figure { margin: 0; }\n"
           "img { width: 640px; height: 360px; display: block; border: 1px solid #5f6368; }\n"
           "figcaption { font-size: 13px; color: #9aa0a6; margin-top: 4px; }\n"
           "</style>\n</head>\n<body>\n<h1>Veradune screen gallery</h1>\n";
    for (const Entry *entry : entries) {
        const QString title = QString(entry->name + u" / "_s + entry->state).toHtmlEscaped();
        out << "<section id=\"" << QString(entry->name + u'-' + entry->state).toHtmlEscaped()
            << "\">\n"
            << "<h2>" << title << "</h2>\n<div class=\"shots\">\n";
        for (const QSize &size : kShotSizes) {
            // A bare file name is enough for the links, because the index lies in the same
            // directory as the shots.
            const QString file = entry->fileName(size).toHtmlEscaped();
            out << "<figure><a href=\"" << file << "\"><img src=\"" << file << "\" alt=\"" << title
                << "\"></a><figcaption>" << size.width() << 'x' << size.height()
                << "</figcaption></figure>\n";
        }
        out << "</div>\n</section>\n";
    }
    out << "</body>\n</html>\n";
    // The stream buffers its text, so it must be flushed before commit or the end of the page
    // would miss the file.
    out.flush();
    return file.commit();
}

}  // namespace

// The screen context receives pointers to members of this object, which is one reason a Fixture
// cannot be copied. Its gameClient is left alone until game() is called.
Fixture::Fixture() : m_viewport(std::make_unique<FixedAspectRatioViewport>(m_ticker))
{
    m_navigator = new toolkit::Navigator(m_ticker);
    m_viewport->setChild(m_navigator);
    m_screen.ticker = &m_ticker;
    m_screen.navigator = m_navigator;
    m_screen.platform = &m_platform.registry;
}

// Left to themselves, members go in reverse order of declaration, m_game before m_viewport. The
// explicit resets turn that round; the ticker and the platform are declared first and so outlive
// both.
Fixture::~Fixture()
{
    // The pages go before the session and the services they borrow.
    m_viewport.reset();
    m_game.reset();
}

// A builder whose page reads gameClient from screen() has to call this before it makes the page,
// since the pointer is set only here.
GameScreenFixture &Fixture::game()
{
    if (!m_game) {
        m_game = std::make_unique<GameScreenFixture>(m_ticker, *m_navigator, m_screen);
        m_screen.gameClient = &m_game->client();
    }
    return *m_game;
}

QWidget *Fixture::showPage(QWidget *page)
{
    m_navigator->push(toolkit::Route::page(page));
    return page;
}

QWidget *Fixture::openDialog(QWidget *dialog, toolkit::Route::DialogOptions options)
{
    m_navigator->push(toolkit::Route::dialog(dialog, options));
    return dialog;
}

void Fixture::whenShown(std::function<void()> step)
{
    m_shownSteps.append(std::move(step));
}

void Fixture::runShownSteps()
{
    // The list is emptied before the steps run, so a step may call whenShown without changing the
    // list being walked. A step added that way waits for the next call.
    const QList<std::function<void()>> steps = std::exchange(m_shownSteps, {});
    for (const std::function<void()> &step : steps) {
        step();
    }
}

QString Entry::fileName(const QSize &size) const
{
    // For "title-page", "login" and 1280x720 this gives "title-page-login-1280x720.png".
    return u"%1-%2-%3x%4.png"_s.arg(name, state).arg(size.width()).arg(size.height());
}

void Gallery::add(const QString &name, const QString &state, Builder build)
{
    // Accepts "login-page" and "page2"; rejects "Login", "login--page", "-login" and an empty
    // text.
    static const QRegularExpression words(u"^[a-z0-9]+(-[a-z0-9]+)*$"_s);
    if (!words.match(name).hasMatch() || !words.match(state).hasMatch()) {
        qFatal("gallery: \"%s\" / \"%s\" is not lower-case words joined by \"-\"", qPrintable(name),
               qPrintable(state));
    }
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.name == name && entry.state == state) {
            qFatal("gallery: \"%s\" / \"%s\" is registered twice", qPrintable(name),
                   qPrintable(state));
        }
    }
    m_entries.append({name, state, std::move(build)});
}

bool writeGallery(const Gallery &gallery, const QString &directory, const QStringList &only)
{
    if (!QDir().mkpath(directory)) {
        report(u"gallery: cannot make the directory "_s + directory);
        return false;
    }
    const QDir target(directory);
    bool ok = true;
    // Points into the gallery's own list, which holds because the gallery is const here and
    // outlives the call.
    QList<const Entry *> shot;
    for (const Entry &entry : gallery.entries()) {
        // The filter compares the screen name alone, so "title-page" selects all states of that
        // screen.
        if (!only.isEmpty() && !only.contains(entry.name)) {
            continue;
        }
        const QString problem = shoot(entry, target);
        if (!problem.isEmpty()) {
            report(u"gallery: %1 / %2: %3"_s.arg(entry.name, entry.state, problem));
            ok = false;
            continue;
        }
        shot.append(&entry);
    }
    // The index is written even after failures and lists just the entries shot in this run, so a
    // filtered run replaces a full index with a shorter one.
    if (!writeIndex(shot, target)) {
        report(u"gallery: cannot write "_s + target.filePath(kIndexFileName));
        return false;
    }
    return ok;
}

}  // namespace gallery
