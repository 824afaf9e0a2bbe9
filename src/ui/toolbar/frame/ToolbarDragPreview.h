/// Where a dragged toolbar will land: a translucent box of the toolbar's size in the theme's
/// primary colour, drawn under the toolbar and deaf to the pointer. Owned by its toolbar.
/// GUI thread.
#pragma once

#include <QWidget>

class ToolbarDragPreview : public QWidget
{
    Q_OBJECT

public:
    explicit ToolbarDragPreview(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
