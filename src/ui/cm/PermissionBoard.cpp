/*
 * Shows a client's permissions as a grid of painted tiles that mirrors the model. The model's
 * change signal leads to a rebuild, which compares the model's tiles with the last ones drawn and
 * replaces the buttons only when something differs. A button keeps its own copy of its tile and
 * does not alter it: a click passes the permission's name to the model, and a new look comes only
 * with a later change signal.
 */
#include "PermissionBoard.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include "models/cm/PermissionBoardModel.h"
#include "models/window/Translate.h"
#include "ui/widgets/LayoutItems.h"
#include "ui/widgets/SvgPixmap.h"

using namespace Qt::StringLiterals;

namespace {

/// One permission: its white icon on a rounded square in the state's colour.
class PermissionTileButton : public QAbstractButton
{
public:
    PermissionTileButton(const PermissionTile &tile, bool mayChange, QWidget *parent)
        : QAbstractButton(parent)
        , m_tile(tile)
        , m_mayChange(mayChange)
    {
        setObjectName(u"permission_"_s + tile.name);
        setToolTip(tile.tooltip);
        setFixedSize(PermissionBoard::kTileSide, PermissionBoard::kTileSide);
        setCursor(mayChange ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_tile.on ? PermissionBoard::kOnColor : PermissionBoard::kOffColor;
        // Only tiles that are on fade when locked; an off tile keeps its full grey, and the arrow
        // cursor alone shows that it cannot be switched.
        if (m_tile.on && !m_mayChange)
            fill.setAlphaF(PermissionBoard::kLockedOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect(), 10, 10);
        // A switch on its way to the core: the icon waits faded.
        painter.setOpacity(m_tile.switching ? 0.4 : 1.0);
        // The icon takes half the tile and is centred: a 48 pixel tile gives a 24 pixel icon with
        // a margin of 12. Passing the device pixel ratio keeps it sharp on scaled screens.
        const int side = width() / 2;
        const QPixmap icon = svgPixmap(u":/velthar/cm/"_s + m_tile.icon, QSize(side, side),
            QColor(Qt::white), devicePixelRatioF());
        painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side), icon);
    }
    void enterEvent(QEnterEvent *event) override
    {
        // Shown at once, not after the usual wait.
        QToolTip::showText(event->globalPosition().toPoint(), m_tile.tooltip, this);
        QAbstractButton::enterEvent(event);
    }

private:
    PermissionTile m_tile;
    bool m_mayChange;
};

} // namespace

PermissionBoard::PermissionBoard(
    ModelContext &context, PermissionBoardModel &model, QWidget *parent)
    : QFrame(parent)
    , m_context(context)
    , m_model(model)
    , m_grid(new QGridLayout)
{
    setObjectName(u"permissionBoard"_s);
    setFixedHeight(kHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    auto *title = new QLabel(translate(context, u"Permissions"_s), this);
    QFont font = title->font();
    font.setPixelSize(16);
    font.setBold(true);
    title->setFont(font);
    column->addWidget(title);
    m_grid->setSpacing(kSpacing);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addLayout(m_grid);
    column->addStretch(1);
    connect(&model, &PermissionBoardModel::changed, this, &PermissionBoard::rebuild);
    // The signal reports only later changes, so the first tiles have to be fetched here.
    rebuild();
}

void PermissionBoard::rebuild()
{
    const bool shown = m_model.shown();
    setVisible(shown);
    // A hidden board counts as having no tiles, so hiding it also empties the grid, and showing it
    // again builds new buttons.
    const QList<PermissionTile> tiles = shown ? m_model.tiles() : QList<PermissionTile>();
    const bool mayChange = m_model.mayChange();
    if (tiles == m_shown && mayChange == m_shownMayChange && m_grid->count() == tiles.size())
        return;
    m_shown = tiles;
    m_shownMayChange = mayChange;
    clearLayoutLater(m_grid);
    int index = 0;
    for (const PermissionTile &tile : tiles) {
        auto *button = new PermissionTileButton(tile, mayChange, this);
        // The click handler outlives this loop and its tile list, so it captures a copy of the
        // name.
        const QString name = tile.name;
        connect(button, &QAbstractButton::clicked, this, [this, name] { m_model.tap(name); });
        // Fills row by row: with four columns, index 5 lands in row 1, column 1.
        m_grid->addWidget(button, index / kColumns, index % kColumns);
        // A child created under a parent that is already visible starts hidden, so it is shown
        // explicitly.
        button->show();
        ++index;
    }
}
