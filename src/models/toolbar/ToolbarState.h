/// The session toolbar's state of one tab: pinned (one value for the machine, read once when the
/// state is made), collapsed to its handle and hidden (both kept per session by the core, read
/// once by `init`). The tab window makes it with the tab; the page, its toolbar, the tab menu and
/// the session shortcuts switch it. GUI thread.
#pragma once

#include <QFuture>
#include <QObject>

class FFI;
class ModelContext;

class ToolbarState : public QObject
{
    Q_OBJECT

public:
    /// The local UI option that keeps the pin, as {"pin": bool}.
    static constexpr char kStateOption[] = "remoteMenubarState";
    static constexpr char kCollapseOption[] = "collapse_toolbar";
    static constexpr char kHideOption[] = "hide-toolbar";

    /// Reads the pin.
    ToolbarState(ModelContext &context, QObject *parent);

    /// The state of the tab whose session home is `sessionHome`, made (its child) on first use:
    /// the page, its toolbar and the tab menu all find the same one.
    static ToolbarState &of(ModelContext &context, QObject &sessionHome);

    bool pin() const { return m_pin; }
    bool collapse() const { return m_collapse; }
    bool hide() const { return m_hide; }
    /// Nothing of the toolbar is drawn before.
    bool initialized() const { return m_initialized; }

    /// Reads the session's stored collapse and hide, both at once; only the first call reads.
    /// The state is initialised also when the reads fail (the result then fails).
    QFuture<void> init(FFI &session);
    /// The user hides or shows the toolbar: flips `hide` at once and stores the value now shown.
    QFuture<void> switchHide(FFI &session);
    /// The user collapses or expands the toolbar: the same for `collapse`.
    QFuture<void> switchCollapse(FFI &session);
    /// The toolbar collapses or expands by itself: shown, not stored.
    void setCollapse(bool collapse);
    /// Flips the pin and stores it for every later session.
    QFuture<void> switchPin();

Q_SIGNALS:
    void pinChanged(bool pin);
    void collapseChanged(bool collapse);
    void hideChanged(bool hide);
    void initializedChanged(bool initialized);

private:
    void loadPin();
    void setHide(bool hide);
    void setInitialized();
    /// Stores `value` as the session toggle `option`: the core only toggles, so it is asked to
    /// only when its stored value differs.
    QFuture<void> storeToggle(FFI &session, const char *option, bool value);

    ModelContext &m_context;
    bool m_pin = false;
    bool m_collapse = false;
    bool m_hide = false;
    bool m_initialized = false;
    bool m_initializing = false;
};
