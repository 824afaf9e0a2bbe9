/*
 * Opening the menu makes menuChildren start a fresh read and return the entries for the values
 * known so far. Each arriving answer goes through scheduleRefill to refill, which has the entries
 * built again from the newer values without starting another read. Sections whose answer is
 * missing are left out or drawn with a default. A few members carry state from one filling to the
 * next: whether the custom scale row was shown, when its fade began, and whether a read waits for
 * the edge slider's release. Handlers that may outlive the menu hold it weakly.
 */
#include "DisplayMenu.h"

#include <utility>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolButton>

#include "common/Async.h"
#include "common/Clock.h"
#include "common/Observable.h"
#include "models/canvas/CanvasModel.h"
#include "models/canvas/ViewStyle.h"
#include "models/display/ScreenAdjustor.h"
#include "models/session/FFI.h"
#include "models/session/SharedStates.h"
#include "models/toolbar/display/DisplayMenuReads.h"
#include "models/toolbar/display/ResolutionsMenu.h"
#include "models/toolbar/display/ScrollStyleChoice.h"
#include "models/window/ModelContext.h"
#include "models/window/Translate.h"
#include "ui/toolbar/ToolbarItems.h"
#include "ui/toolbar/display/CustomScaleRow.h"
#include "ui/toolbar/display/EdgeThicknessControl.h"
#include "ui/toolbar/display/ResolutionsSubmenu.h"
#include "ui/toolbar/display/ValueThumbSlider.h"
#include "ui/toolbar/display/WidgetWindowFitHost.h"
#include "ui/widgets/FadeIn.h"

using namespace Qt::StringLiterals;
using displaymenu::Section;

namespace {

/// The custom scale row that comes into the open menu fades in over this time.
constexpr std::chrono::milliseconds kCustomScaleRowFade {220};

// `key` is the text to translate for the label, `value` the style that is compared with the
// current one and handed on when chosen.
struct ScrollRadio {
    QString key;
    QString value;
};
// The radios appear in this order.
const ScrollRadio kScrollRadios[] = {
    {u"ScrollAuto"_s, u"scrollauto"_s},
    {u"Scrollbar"_s, u"scrollbar"_s},
    {u"ScrollEdge"_s, u"scrolledge"_s},
};

// Makes one exclusive group in which choosing a radio also closes the menu.
QList<QAction *> closingRadios(FFI &session, const QList<TRadioMenu> &radios)
{
    QList<QAction *> list;
    for (const TRadioMenu &radio : radios)
        list.append(toolbaritems::fromEntry(session, radio, true));
    return toolbaritems::radioGroup(list);
}

/// The count row of a peer with the other virtual-display driver: minus, the count, plus.
QWidget *countRow(int count, std::function<void()> onMinus, std::function<void()> onPlus)
{
    auto *row = new QWidget;
    row->setObjectName(u"virtualDisplayCount"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 2, 12, 2);
    const auto button = [row](const QString &text, std::function<void()> onPressed) {
        auto *b = new QToolButton(row);
        b->setText(text);
        b->setAutoRaise(true);
        b->setMinimumSize(28, 28);
        // The handler is tested before it is moved into the connection below. A missing one
        // disables the button, so a click cannot call an empty function.
        b->setEnabled(bool(onPressed));
        QObject::connect(b, &QToolButton::clicked, row, std::move(onPressed));
        return b;
    };
    layout->addWidget(button(u"\u2212"_s, std::move(onMinus)));
    auto *label = new QLabel(QString::number(count), row);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    layout->addWidget(button(u"+"_s, std::move(onPlus)));
    return row;
}

} // namespace

DisplayMenu::DisplayMenu(const QString &peerId, FFI &session,
    std::function<void(bool)> setFullscreen, QWidget *parent, DisplayMenuBuilders builders)
    : IconSubmenuButton(session,
        {.tooltip = u"Display Settings"_s,
            .svg = u":/velthar/toolbar/display.svg"_s,
            .menuChildrenGetter =
                [](IconSubmenuButton &button) {
                    // The cast holds because the getter is given to this object's own base and
                    // gets that same button back.
                    return static_cast<DisplayMenu &>(button).menuChildren();
                }},
        parent)
    , m_peerId(peerId)
    , m_setFullscreen(std::move(setFullscreen))
    , m_reads(new DisplayMenuReads(
          session, peerId, std::move(builders),
          [this] { return screenAdjustor().isWindowCanBeAdjusted(); }, this))
{
    setObjectName(u"displayMenu"_s);
    connect(m_reads, &DisplayMenuReads::arrived, this, &DisplayMenu::scheduleRefill);
    // A change of overflow only enables or disables the scroll radios in place; nothing is read or
    // rebuilt for it.
    connect(&session.canvasModel(), &CanvasModel::imageOverflowChanged, this,
        &DisplayMenu::showImageOverflow);
}

// Both objects are children and would otherwise be deleted by the QObject base, which runs after
// the member m_fitHost is already destroyed. The resolutions were given a pointer to the adjustor,
// so they go before it.
DisplayMenu::~DisplayMenu()
{
    // The adjustor refers to the host; it goes first.
    delete m_resolutions;
    delete m_adjustor;
}

// Made on first use, with the window the button is in at that moment, and kept from then on. The
// first call needs a live session, as ffi() is dereferenced.
ScreenAdjustor &DisplayMenu::screenAdjustor()
{
    if (!m_adjustor) {
        m_fitHost = std::make_unique<WidgetWindowFitHost>(window());
        m_adjustor = new ScreenAdjustor(
            *ffi(), *m_fitHost,
            [self = QPointer<DisplayMenu>(this)] {
                if (self && self->m_setFullscreen)
                    self->m_setFullscreen(false);
            },
            this);
    }
    return *m_adjustor;
}

// Made on first use like the adjustor, which this creates too if it does not exist yet. The first
// call needs a live session.
ResolutionsMenu &DisplayMenu::resolutions()
{
    if (!m_resolutions) {
        // The screen that holds the window, in its own pixels, as the peer counts them.
        const auto localScreenSize
            = [self = QPointer<DisplayMenu>(this)]() -> std::optional<QSize> {
            const QScreen *screen = self ? self->window()->screen() : nullptr;
            if (!screen)
                return std::nullopt;
            // Qt gives the geometry in logical pixels: 1280 x 720 at a ratio of 1.5 becomes 1920 x
            // 1080.
            return (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
        };
        m_resolutions
            = new ResolutionsMenu(*ffi(), m_peerId, &screenAdjustor(), localScreenSize, this);
    }
    return *m_resolutions;
}

void DisplayMenu::reload()
{
    if (!menu())
        return; // the next opening reads everything anyway
    // The values shown stay until the new ones arrive, so the open menu does not flicker.
    m_reads->start(true);
}

// Asks for one refill on a later turn of the event loop, however many requests come before it. The
// delay also lets the handler that led to the request finish before its entry is replaced.
void DisplayMenu::scheduleRefill()
{
    if (m_refillPending || !menu())
        return;
    // Answers arriving together fill the menu in once.
    m_refillPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before filling, so a request made during the refill is queued and not lost.
            m_refillPending = false;
            refill();
        },
        Qt::QueuedConnection);
}

void DisplayMenu::refill()
{
    // Checked again because the menu may have gone between the request and this turn.
    if (!menu())
        return;
    // The flag tells menuChildren that this is no opening. Without it each refill would start a
    // read, whose answers would ask for the next refill, without end.
    m_refilling = true;
    rebuildMenu();
    m_refilling = false;
}

// Called at each filling, since the state may not be registered yet at the first. Once it is
// found, the early return keeps the signal from being connected twice.
void DisplayMenu::watchPrivacyMode()
{
    if (m_privacyState || !ffi())
        return;
    m_privacyState = PrivacyModeState::find(ffi()->context().registry(), m_peerId);
    // Privacy mode enables and disables entries: the open menu follows it.
    if (m_privacyState)
        connect(m_privacyState, &ObservableText::valueChanged, this, &DisplayMenu::scheduleRefill);
}

// Builds the entries for an opening or a refill. The builders are asked anew each time, so their
// entries follow the session's present state, while the other values come from the reads.
QList<QAction *> DisplayMenu::menuChildren()
{
    if (!m_refilling)
        m_reads->start(false); // an opening reads everything afresh
    FFI *session = ffi();
    if (!session)
        return {};
    watchPrivacyMode();
    // Takes over what the last filling showed and clears the mark; the custom scale section sets
    // it again if it is drawn. A row that was absent before can thus be told from one that is
    // merely rebuilt.
    m_customRowWasShown = std::exchange(m_customRowShown, false);
    // These point into the entries that are about to be replaced; the sections below fill them
    // again.
    m_scrollRadios.clear();
    m_edgeThickness = nullptr;
    const DisplayMenuBuilders &builders = m_reads->builders();
    const bool remoteControl = session->connType() == ConnType::defaultConn;
    // For other connection types, or without a builder, the list stays empty; the virtual displays
    // below follow the same rule.
    m_privacyEntries = remoteControl && builders.privacyMode
        ? builders.privacyMode(*session, m_peerId)
        : QList<TToggleMenu>();
    m_virtualDisplays = remoteControl && builders.virtualDisplays
        ? builders.virtualDisplays(*session, m_peerId)
        : VirtualDisplayMenu();
    // The facts decide which sections appear and in what order. A section may still add nothing
    // while its own value is missing.
    const displaymenu::Facts facts = m_reads->facts(
        int(m_privacyEntries.size()), m_virtualDisplays.kind != VirtualDisplayMenu::Kind::none);
    QList<QAction *> entries;
    for (const Section section : displaymenu::sections(facts))
        appendSection(entries, section, facts);
    return entries;
}

void DisplayMenu::appendSection(
    QList<QAction *> &entries, Section section, const displaymenu::Facts &facts)
{
    // menuChildren has already returned if the session is gone, so this and the helpers called
    // from here may dereference it.
    FFI &session = *ffi();
    ModelContext &context = session.context();
    const DisplayMenuReads::Values &values = m_reads->values();
    switch (section) {
    case Section::adjustWindow:
        // While the answer is missing, the window counts as not adjustable and the entry stays
        // out.
        if (values.canAdjustWindow.value_or(false)) {
            entries.append(toolbaritems::menuButton(session, translate(context, u"Adjust Window"_s),
                [self = QPointer<DisplayMenu>(this)] {
                    if (self)
                        self->screenAdjustor().doAdjustWindow();
                }));
            entries.append(toolbaritems::divider());
        }
        break;
    case Section::viewStyle:
        appendViewStyle(entries);
        break;
    case Section::viewStyleDivider:
        // Without the radios the line would have nothing above it to close off.
        if (values.viewStyleRadios)
            entries.append(toolbaritems::divider());
        break;
    case Section::customScale: {
        auto *row = new CustomScaleRow(session);
        const std::chrono::milliseconds now = context.clock().now();
        // The fade starts only when the row joins a menu that is already on screen. A menu opened
        // with the row in it shows the row at once.
        if (!m_customRowWasShown && menu() && menu()->isVisible())
            m_customRowFadeStart = now;
        // A refill in the middle of the fade makes a new row, which gets the stored start time and
        // so goes on from there: after 100 of the 220 ms, 120 remain. Later rebuilds skip the
        // fade.
        if (m_customRowFadeStart && now - *m_customRowFadeStart < kCustomScaleRowFade)
            fadeIn(*row, context.clock(), kCustomScaleRowFade, *m_customRowFadeStart);
        m_customRowShown = true;
        entries.append(toolbaritems::widgetEntry(row));
        entries.append(toolbaritems::divider());
        break;
    }
    case Section::scrollStyle:
        appendScrollStyle(entries, facts);
        break;
    case Section::edgeThickness:
        appendEdgeThickness(entries);
        break;
    case Section::imageQuality:
        // Left out until the choices arrive, unlike the codec submenu below, which is added even
        // before they are known.
        if (values.imageQuality) {
            entries.append(
                toolbaritems::submenuButton(session, translate(context, u"Image Quality"_s),
                    closingRadios(session, *values.imageQuality), this));
        }
        break;
    case Section::codec:
        entries.append(toolbaritems::submenuButton(session, translate(context, u"Codec"_s),
            closingRadios(session, values.codec.value_or(QList<TRadioMenu>())), this));
        break;
    case Section::resolution:
        // The builder may return null, in which case no entry is added.
        if (QAction *entry = resolutionssubmenu::build(
                session, resolutions(), this, [self = QPointer<DisplayMenu>(this)] {
                    if (self && self->menu())
                        self->menu()->close();
                }))
            entries.append(entry);
        break;
    case Section::virtualDisplay:
        appendVirtualDisplays(entries);
        break;
    case Section::cursorToggles:
        entries.append(toolbaritems::divider());
        for (const TToggleMenu &toggle : values.cursor.value_or(QList<TToggleMenu>()))
            entries.append(toolbaritems::fromEntry(session, toggle));
        break;
    case Section::divider:
        entries.append(toolbaritems::divider());
        break;
    case Section::toggles:
        for (const TToggleMenu &toggle : values.displayToggles.value_or(QList<TToggleMenu>()))
            entries.append(toolbaritems::fromEntry(session, toggle));
        break;
    case Section::privacyMode:
        appendPrivacyMode(entries, false);
        break;
    case Section::privacyModeSubmenu:
        appendPrivacyMode(entries, true);
        break;
    }
}

void DisplayMenu::appendViewStyle(QList<QAction *> &entries)
{
    // An absent list means the answer is still to come, which is not the same as an answer with no
    // radios.
    const std::optional<QList<TRadioMenu>> &radios = m_reads->values().viewStyleRadios;
    if (!radios)
        return; // nothing until the radios arrive
    FFI &session = *ffi();
    QList<QAction *> list;
    for (const TRadioMenu &radio : *radios) {
        // The custom style gets a label of its own here; the other radios show the text they came
        // with.
        const bool custom = radio.value == ViewStyle::kCustom;
        QAction *entry = toolbaritems::rdoMenuButton(session,
            custom ? translate(session.context(), u"Scale custom"_s) : radio.child, radio.value,
            radio.groupValue, radio.onChanged, radio.closesMenu);
        // A radio that keeps the menu open has it read again (the scale row appears).
        if (!radio.closesMenu && radio.onChanged)
            connect(entry, &QAction::triggered, this, &DisplayMenu::reload);
        list.append(entry);
    }
    entries.append(toolbaritems::radioGroup(list));
}

void DisplayMenu::appendScrollStyle(QList<QAction *> &entries, const displaymenu::Facts &facts)
{
    FFI &session = *ffi();
    // Read once for this filling; later changes reach the same radios through showImageOverflow,
    // which is why they are also kept in m_scrollRadios.
    const bool overflow = session.canvasModel().imageOverflow();
    QList<QAction *> list;
    for (const ScrollRadio &radio : kScrollRadios) {
        // Whether a choice closes the menu depends on both the radio's style and the current one,
        // so it is worked out anew for each radio.
        const bool closes = displaymenu::scrollStyleClosesMenu(radio.value, facts.scrollStyle);
        QAction *entry = toolbaritems::rdoMenuButton(
            session, translate(session.context(), radio.key), radio.value, facts.scrollStyle,
            [self = QPointer<DisplayMenu>(this)](const QString &value) {
                // The reload waits until the change has finished, so that the menu is not read
                // again with the old style.
                if (!self || !self->ffi())
                    return;
                (void)async::then(scrollstylechoice::changeScrollStyle(*self->ffi(), value, self),
                    self, [self] { self->reload(); });
            },
            closes);
        // Scrolling only means something while the picture is larger than the view.
        entry->setEnabled(overflow);
        m_scrollRadios.append(entry);
        list.append(entry);
    }
    entries.append(toolbaritems::radioGroup(list));
    if (facts.scrollStyle != toString(ScrollStyle::scrolledge))
        entries.append(toolbaritems::divider()); // else after the band slider
}

void DisplayMenu::appendEdgeThickness(QList<QAction *> &entries)
{
    FFI &session = *ffi();
    // Until the stored thickness has been read, the slider starts from the canvas model's value.
    const int thickness
        = m_reads->values().edgeThickness.value_or(session.canvasModel().edgeScrollEdgeThickness());
    auto *control
        = new EdgeThicknessControl(thickness, [self = QPointer<DisplayMenu>(this)](double value) {
              if (self)
                  self->onEdgeThicknessChanged(value);
          });
    // Rebuilding the menu during a drag would replace the slider under the pointer, so a reload
    // that falls due then is put off until the release.
    connect(&control->slider(), &QAbstractSlider::sliderReleased, this, [this] {
        // The exchange clears the mark as it reads it, so a release with no finished change behind
        // it reads nothing.
        if (std::exchange(m_reloadOnRelease, false))
            reload();
    });
    m_edgeThickness = control;
    entries.append(toolbaritems::widgetEntry(control));
    entries.append(toolbaritems::divider());
}

void DisplayMenu::onEdgeThicknessChanged(double value)
{
    if (!ffi())
        return;
    // Every step is stored at once; the menu is read again once it is.
    (void)async::then(scrollstylechoice::changeEdgeThickness(*ffi(), value, this), this, [this] {
        // A filling prefers the reads' thickness over the model's, so the reads are told the new
        // value; otherwise a refill before the next answer could put the slider back.
        if (ffi())
            m_reads->noteEdgeThickness(ffi()->canvasModel().edgeScrollEdgeThickness());
        // Dragging over three values stores three times but reloads once, on release. If a change
        // finishes only after the release, the slider is no longer down and the reload happens
        // here.
        if (m_edgeThickness && m_edgeThickness->slider().isSliderDown())
            m_reloadOnRelease = true;
        else
            reload();
    });
}

void DisplayMenu::showImageOverflow(bool overflow)
{
    for (const QPointer<QAction> &radio : std::as_const(m_scrollRadios)) {
        // The pointers are guarded because a replaced radio may be deleted before the next filling
        // clears the list.
        if (radio)
            radio->setEnabled(overflow);
    }
}

// With the first driver kind the submenu has a toggle for each display, with the other a row to
// count up and down. Both end with a divider and the entry to unplug all, and any other kind adds
// nothing.
void DisplayMenu::appendVirtualDisplays(QList<QAction *> &entries)
{
    FFI &session = *ffi();
    const VirtualDisplayMenu &menu = m_virtualDisplays;
    QList<QAction *> children;
    if (menu.kind == VirtualDisplayMenu::Kind::ownDriver) {
        for (const TToggleMenu &display : menu.displays)
            children.append(toolbaritems::fromEntry(session, display));
    } else if (menu.kind == VirtualDisplayMenu::Kind::otherDriver) {
        const auto dismissed = [this](std::function<void()> action) -> std::function<void()> {
            // An absent action stays absent instead of being wrapped, so countRow still sees an
            // empty function and disables that button.
            if (!action)
                return {};
            return [self = QPointer<DisplayMenu>(this), action] {
                if (!self || !self->ffi())
                    return;
                // Like an ordinary entry: the menu closes, then the action runs.
                if (self->menu())
                    self->menu()->close();
                // A row widget is not an ordinary entry with a dismiss step of its own, so the
                // pointer position is sent again here, before the action.
                toolbaritems::menuDismissCallback(*self->ffi());
                action();
            };
        };
        children.append(toolbaritems::widgetEntry(
            countRow(menu.count, dismissed(menu.onMinus), dismissed(menu.onPlus))));
    } else {
        return;
    }
    children.append(toolbaritems::divider());
    children.append(toolbaritems::fromEntry(session, menu.plugOutAll));
    entries.append(toolbaritems::submenuButton(
        session, translate(session.context(), u"Virtual display"_s), children, this));
}

// The plain form draws only the first entry, straight into the menu, and needs the list not to be
// empty. The submenu form takes all entries and puts a divider before itself.
void DisplayMenu::appendPrivacyMode(QList<QAction *> &entries, bool submenu)
{
    FFI &session = *ffi();
    if (!submenu) {
        entries.append(toolbaritems::fromEntry(session, m_privacyEntries.first()));
        return;
    }
    QList<QAction *> children;
    for (const TToggleMenu &entry : std::as_const(m_privacyEntries))
        children.append(toolbaritems::fromEntry(session, entry));
    entries.append(toolbaritems::divider());
    entries.append(toolbaritems::submenuButton(
        session, translate(session.context(), u"Privacy mode"_s), children, this));
}
