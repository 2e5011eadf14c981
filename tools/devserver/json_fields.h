#pragma once

// Reading the fields of a command's payload or a world record: a field that is missing or of
// another type reads as empty or zero.

#include "dev_world.h"

#include <QtGlobal>

#include <string>

namespace devserver {

inline std::string textAt(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

inline qint64 numberAt(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

}  // namespace devserver
