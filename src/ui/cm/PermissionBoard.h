/// The permission board of one client's card in the connection-manager window: a titled card
/// with one tile per permission (blue when on, grey when off, faded when locked), each with its
/// state as tooltip. Draws its model; a tap asks the model to switch. GUI thread.
#pragma once

#include <QFrame>

#include "models/cm/PermissionBoardModel.h"

class ModelContext;
class QGridLayout;

class PermissionBoard : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kHeight = 160;
    static constexpr int kColumns = 4;
    static constexpr int kSpacing = 10;
    static constexpr int kTileSide = 48;
    static inline const QColor kOnColor {0xFF0071FF};
    static inline const QColor kOffColor {0xFF616161};
    static constexpr double kLockedOpacity = 0.6;

    PermissionBoard(ModelContext &context, PermissionBoardModel &model, QWidget *parent = nullptr);

private:
    void rebuild();

    ModelContext &m_context;
    PermissionBoardModel &m_model;
    QGridLayout *m_grid;
    /// What the tiles show now; a notification that changes none of it keeps them.
    QList<PermissionTile> m_shown;
    bool m_shownMayChange = false;
};
