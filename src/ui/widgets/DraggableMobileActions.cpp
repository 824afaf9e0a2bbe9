/*
 * Builds a row of four icon buttons with a divider before the last, over a rounded translucent
 * background it paints itself. Icon, bar and corner sizes follow the scale given at construction,
 * and a click runs the matching callback. The widget is both the box and the handle of its
 * Draggable, so presses that the buttons do not take drag the whole bar.
 */
#include "DraggableMobileActions.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

#include "ui/widgets/Draggable.h"
#include "ui/widgets/SvgPixmap.h"

using namespace Qt::StringLiterals;

DraggableMobileActions::DraggableMobileActions(
    double scale, DraggableKeyPosition &position, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setObjectName(u"draggableMobileActions"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The cast drops the fraction: at scale 1.3, 24 * 1.3 = 31.2 gives 31 px icons.
    const int iconSide = int(24 * scale);
    const auto addButton = [&](const char *name, const char *icon, std::function<void()> run) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1StringView(name));
        button->setAutoRaise(true);
        button->setIconSize(QSize(iconSide, iconSide));
        button->setIcon(QIcon(svgPixmap(u":/velthar/cm/"_s + QLatin1StringView(icon),
            QSize(iconSide, iconSide), QColor(Qt::white), devicePixelRatioF())));
        // The callback is moved into the connection because it must outlive this helper's call;
        // with an empty one the click does nothing.
        connect(button, &QToolButton::clicked, this, [run = std::move(run)] {
            if (run)
                run();
        });
        row->addWidget(button, 1, Qt::AlignCenter);
    };
    addButton("mobileBack", "back.svg", std::move(actions.back));
    addButton("mobileHome", "home.svg", std::move(actions.home));
    addButton("mobileRecent", "recent.svg", std::move(actions.recentApps));
    auto *divider = new QWidget(this);
    divider->setFixedWidth(2);
    divider->setStyleSheet(u"background: rgba(255, 255, 255, 120); margin: 10px 0;"_s);
    row->addWidget(divider);
    addButton("mobileHide", "chevron_down.svg", std::move(actions.hide));

    m_draggable = new Draggable(this, position, {kWidth * scale, kHeight * scale}, false);
    m_draggable->addHandle(this);
    m_draggable->place();
}

void DraggableMobileActions::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // This constructor ignores the alpha byte, so the opacity comes from setAlphaF alone.
    QColor fill(0xFF0071FF);
    fill.setAlphaF(0.4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect(), 15 * m_scale, 15 * m_scale);
}
