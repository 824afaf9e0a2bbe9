/// What a session's scale was last computed from: the view style, the view's size and the size
/// of the display shown. A value; two are equal when their view sizes agree to a hundredth of a
/// pixel.
#pragma once

#include <cstddef>

#include <QString>

struct ViewStyle {
    static inline const QString kOriginal = QStringLiteral("original");
    static inline const QString kAdaptive = QStringLiteral("adaptive");
    static inline const QString kCustom = QStringLiteral("custom");

    QString style; ///< "original", "adaptive", "custom", or any other text
    double width = 0;
    double height = 0;
    int displayWidth = 0;
    int displayHeight = 0;

    /// No style, a view of 1080 × 720 showing a display of 1080 × 720.
    static ViewStyle defaultViewStyle() { return {QString(), 1080.0, 720.0, 1080, 720}; }

    /// "adaptive": the largest scale at which the display fits the view (1 while either is
    /// empty); every other style: 1.
    double scale() const;

    bool operator==(const ViewStyle &other) const;
};

size_t qHash(const ViewStyle &style, size_t seed = 0);
