#pragma once

// A text scaler that multiplies the sizes of a base scaler by a fixed factor, for one part of
// the screen (the game dialogs use 0.88). The toolkit's text scaling is linear, so a scaler is
// described by its factor; the widget tree applies it with toolkit::setTextScale.

#include <QString>

class LinearTextScaler
{
public:
    explicit LinearTextScaler(double factor = 1.0) : m_factor(factor) {}

    double scale(double fontSize) const { return fontSize * m_factor; }
    double textScaleFactor() const { return m_factor; }
    QString toString() const;

    friend bool operator==(const LinearTextScaler &, const LinearTextScaler &) = default;

private:
    double m_factor;
};

class MultipliedTextScaler
{
public:
    MultipliedTextScaler(LinearTextScaler base, double factor) : m_base(base), m_factor(factor) {}

    // The base scaler's size times the factor.
    double scale(double fontSize) const { return m_base.scale(fontSize) * m_factor; }
    // scale(14) / 14.
    double textScaleFactor() const { return scale(14.0) / 14.0; }
    // "MultipliedTextScaler(<base>, <factor>)".
    QString toString() const;

    const LinearTextScaler &base() const { return m_base; }
    double factor() const { return m_factor; }

    friend bool operator==(const MultipliedTextScaler &, const MultipliedTextScaler &) = default;

private:
    LinearTextScaler m_base;
    double m_factor;
};
