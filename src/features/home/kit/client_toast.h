#pragma once

// The single toast of the game screen, top right over the scene and the dialogs: a new
// message replaces the visible toast (the new one appears 120 ms after the old one vanished),
// a toast lives 6 s, and a clear drops a visible or pending toast at once. Success is pale
// blue, error pale red; the text breaks only at its own line breaks and shows at most two
// lines.

#include "features/game/application/game_client.h"
#include "toolkit/ticker.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace toolkit {
class TextLabel;
}

namespace home {

// The toast itself, keyed "client-toast".
class ClientToastView : public QWidget
{
    Q_OBJECT

public:
    ClientToastView(const QString &message, GameMessageSeverity severity,
                    QWidget *parent = nullptr);

    QString message() const { return m_message; }
    GameMessageSeverity severity() const { return m_severity; }
    // The lines shown (at most two).
    QStringList shownLines() const;
    QColor fillColor() const;
    QColor borderColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;
    // Places the toast 16 px from the top and right edges of its parent.
    void place();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_message;
    GameMessageSeverity m_severity;
    toolkit::TextLabel *m_text;
};

class ClientToast
{
public:
    // `overlay` finds the overlay that encloses the game screen (none: nothing is shown);
    // `mounted` tells whether the game screen is still there when a delayed toast falls due.
    ClientToast(toolkit::Ticker &ticker, QObject *owner, std::function<QWidget *()> overlay,
                std::function<bool()> mounted);
    ~ClientToast();
    ClientToast(const ClientToast &) = delete;
    ClientToast &operator=(const ClientToast &) = delete;

    // Shows the message, replacing any visible or pending toast.
    void show(const QString &message, GameMessageSeverity severity);
    // Drops the visible and the pending toast; afterwards nothing is shown or pending.
    void clear();

    ClientToastView *visibleToast() const { return m_entry; }
    bool isPending() const { return m_delay.isActive(); }
    bool hasRunningTimer() const { return m_delay.isActive() || m_lifetime.isActive(); }

private:
    void insert(QWidget *overlay, const QString &message, GameMessageSeverity severity);

    QPointer<QObject> m_owner;
    std::function<QWidget *()> m_overlay;
    std::function<bool()> m_mounted;
    QPointer<ClientToastView> m_entry;
    toolkit::OneShotTimer m_lifetime;
    toolkit::OneShotTimer m_delay;
};

}  // namespace home
