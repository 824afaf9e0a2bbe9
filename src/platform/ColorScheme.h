/// Whether the system prefers a dark or a light look, and when that changes. Qt 6.4 has no
/// colour-scheme query, so this layer answers from the environment (VELTHAR_COLOR_SCHEME=dark or
/// light) or the lightness of the system palette.
#pragma once

#include <memory>

#include <QObject>

class ColorScheme : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isDark() const = 0;

    static std::unique_ptr<ColorScheme> create();

Q_SIGNALS:
    void changed(bool dark);
};
