/*
 * Builds the scalers' text forms; the multiplied one nests its base: "MultipliedTextScaler(linear
 * (1x), 0.88)".
 */
#include "services/presentation/multiplied_text_scaler.h"

using namespace Qt::StringLiterals;

QString LinearTextScaler::toString() const
{
    return u"linear ("_s + QString::number(m_factor) + u"x)"_s;
}

QString MultipliedTextScaler::toString() const
{
    return u"MultipliedTextScaler("_s + m_base.toString() + u", "_s + QString::number(m_factor)
           + u")"_s;
}
