/// The common dialog frame: an optional title, scrollable content no wider than a limit
/// (500 by default), and a row of action buttons, on the theme's dialog card. Keys: Escape
/// runs `onCancel` (and is always consumed); Enter runs `onSubmit` until Tab has moved the focus,
/// after which Enter goes to the focused control; Tab and Backtab move the focus around the
/// dialog's own controls only. Built by a dialog builder; lives inside its overlay entry.
#pragma once

#include <functional>
#include <optional>

#include <QFrame>
#include <QList>
#include <QMargins>
#include <QPointer>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

class CustomAlertDialog : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kDefaultContentMaxWidth = 500;
    static constexpr int kMinimumWidth = 280;

    explicit CustomAlertDialog(QWidget *content, QWidget *parent = nullptr);

    /// A title above the content; `padding` defaults to the theme's title padding.
    void setTitle(QWidget *title, std::optional<QMargins> padding = std::nullopt);
    /// The buttons, left to right, aligned to the right. An empty list still counts as actions
    /// (the content's bottom padding depends on it).
    void setActions(const QList<QWidget *> &actions);
    QList<QWidget *> actions() const;
    /// The widest the content may be; QWIDGETSIZE_MAX for no limit.
    void setContentMaxWidth(int width);
    void setOnSubmit(std::function<void()> onSubmit) { m_onSubmit = std::move(onSubmit); }
    void setOnCancel(std::function<void()> onCancel) { m_onCancel = std::move(onCancel); }
    /// The control that takes the focus when the dialog shows (the frame itself otherwise).
    void setInitialFocus(QWidget *widget) { m_initialFocus = widget; }

    QWidget *content() const { return m_content; }
    bool hasActions() const { return m_hasActions; }
    /// Whether Tab moved the focus, so that Enter no longer submits.
    bool tabUsed() const { return m_tabUsed; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;

private:
    bool submits(const QKeyEvent &event) const;
    void updateContentPadding();

    QWidget *m_content;
    QVBoxLayout *m_layout;
    QWidget *m_titleBox = nullptr;
    QScrollArea *m_scroll;
    QWidget *m_contentBox;
    QWidget *m_actionsBox = nullptr;
    QList<QPointer<QWidget>> m_actions;
    QPointer<QWidget> m_initialFocus;
    std::function<void()> m_onSubmit;
    std::function<void()> m_onCancel;
    int m_contentMaxWidth = kDefaultContentMaxWidth;
    bool m_hasActions = false;
    bool m_tabUsed = false;
};
