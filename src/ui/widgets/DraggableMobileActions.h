/// The action bar for a session with a mobile peer: back, home, recent apps and hide, on a
/// translucent blue bar that is dragged as a whole and remembers where it was left. GUI thread.
#pragma once

#include <functional>

#include <QWidget>

#include "ui/widgets/MobileActionsPlacement.h"

class Draggable;
class DraggableKeyPosition;

class DraggableMobileActions : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kWidth = mobileactions::kBarWidth;
    static constexpr double kHeight = mobileactions::kBarHeight;

    struct Actions {
        std::function<void()> back;
        std::function<void()> home;
        std::function<void()> recentApps;
        std::function<void()> hide;
    };

    DraggableMobileActions(
        double scale, DraggableKeyPosition &position, Actions actions, QWidget *parent);

    Draggable &draggable() { return *m_draggable; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_scale;
    Draggable *m_draggable;
};
