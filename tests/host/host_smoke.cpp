// Starts the veradune program on an X server (run under xvfb-run) and checks it as a player
// would see it: the window's content area is 16:9 after start and after a resize, the canvas
// shows a page, and closing the window ends the process. Pictures of the window go to the
// output directory for a look by eye.
//
// Usage: host_smoke <veradune program> <output directory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// How long the program may take to start, settle a resize or end.
constexpr int kStartTimeoutMs = 30000;
constexpr int kSettleTimeoutMs = 10000;
constexpr int kExitTimeoutMs = 15000;
// How long one close request may go unanswered before it is sent again.
constexpr int kCloseRepeatMs = 2000;
constexpr int kPollMs = 50;

int passes = 0;
int failures = 0;

void check(bool ok, const std::string &what)
{
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what.c_str());
    ++(ok ? passes : failures);
}

struct Free
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string windowName(xcb_connection_t *c, xcb_window_t window)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256), nullptr));
    if (!reply) {
        return {};
    }
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       size_t(xcb_get_property_value_length(reply.get())));
}

std::optional<xcb_window_t> findWindow(xcb_connection_t *c, xcb_window_t root, const char *name)
{
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree) {
        return std::nullopt;
    }
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
            && windowName(c, children[i]) == name) {
            return children[i];
        }
    }
    return std::nullopt;
}

QSize windowSize(xcb_connection_t *c, xcb_window_t window)
{
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return geometry ? QSize(geometry->width, geometry->height) : QSize();
}

bool isSixteenByNine(const QSize &size)
{
    return !size.isEmpty() && std::abs(size.height() - size.width() * 9.0 / 16.0) <= 1.0;
}

QImage grab(xcb_connection_t *c, xcb_window_t window)
{
    const QSize size = windowSize(c, window);
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          uint16_t(size.width()), uint16_t(size.height()), ~0u),
                            nullptr));
    if (!image || image->depth != 24) {
        return QImage();
    }
    const QImage view(xcb_get_image_data(image.get()), size.width(), size.height(),
                      QImage::Format_RGB32);
    return view.copy();
}

// Waits until `condition` holds, looking every few milliseconds, at most `timeoutMs`.
template <typename Condition>
bool waitFor(int timeoutMs, Condition condition)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(kPollMs);
    }
    return true;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: host_smoke <veradune> <output directory>\n");
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    const QDir output(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(output.path());

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X server (run under xvfb-run)\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    // The client asks the compiled-in server for its version at start; in a network namespace
    // of its own (where one can be made) that request fails at once instead of leaving the
    // machine, and the client shows its blocking screen.
    const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
    if (!unshare.isEmpty() && QProcess::execute(unshare, {u"-n"_s, u"true"_s}) == 0)
        client.start(unshare, {u"-n"_s, program});
    else
        client.start(program, {});
    check(client.waitForStarted(kStartTimeoutMs), "the program starts");

    std::optional<xcb_window_t> window;
    check(waitFor(kStartTimeoutMs,
                  [&] { return (window = findWindow(c, root, "VERADUNE")).has_value(); }),
          "a window titled VERADUNE appears");
    if (!window) {
        client.kill();
        client.waitForFinished();
        return 1;
    }
    // Let the first frame be drawn.
    const bool drawn = waitFor(kStartTimeoutMs, [&] {
        const QImage image = grab(c, *window);
        return !image.isNull()
               && image.pixel(image.width() / 2, image.height() / 2) != qRgb(0, 0, 0);
    });
    const QSize first = windowSize(c, *window);
    check(isSixteenByNine(first), "the content area is 16:9 after start ("
                                      + std::to_string(first.width()) + "x"
                                      + std::to_string(first.height()) + ")");
    check(drawn, "the canvas shows a page");
    grab(c, *window).save(output.filePath(u"host-after-start.png"_s));

    // A resize by the user (no window manager: the server applies it as asked).
    const uint32_t size[] = {1000, 1000};
    xcb_configure_window(c, *window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(c);
    QSize resized;
    const bool settled = waitFor(kSettleTimeoutMs, [&] {
        resized = windowSize(c, *window);
        return resized != QSize(1000, 1000) && isSixteenByNine(resized);
    });
    check(settled, "the content area is 16:9 again after a resize ("
                       + std::to_string(resized.width()) + "x" + std::to_string(resized.height())
                       + ")");
    waitFor(kSettleTimeoutMs, [&] {
        const QImage image = grab(c, *window);
        return !image.isNull() && image.size() == resized
               && image.pixel(image.width() / 2, image.height() / 2) != qRgb(0, 0, 0);
    });
    grab(c, *window).save(output.filePath(u"host-after-resize.png"_s));

    // Closing the window as a window manager would. Without a window manager Qt now and then
    // drops the first close request (also with a bare Qt window): it is sent again while the
    // program still runs, as a user would click again.
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = *window;
    close.type = atom(c, "WM_PROTOCOLS");
    close.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    QDeadlineTimer exitDeadline(kExitTimeoutMs);
    bool ended = false;
    while (!ended && !exitDeadline.hasExpired()) {
        xcb_send_event(c, 0, *window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&close));
        xcb_flush(c);
        ended = client.waitForFinished(int(
            std::min<qint64>(kCloseRepeatMs, std::max<qint64>(exitDeadline.remainingTime(), 1))));
    }
    check(ended && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0,
          "closing the window ends the process");
    if (!ended) {
        client.kill();
        client.waitForFinished();
    }
    xcb_disconnect(c);
    std::printf("%d passed, %d failed\n", passes, failures);
    return failures == 0 ? 0 : 1;
}
