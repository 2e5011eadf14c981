// Precompiled: what most files include of nlohmann::json (see library.h).
#pragma once

#include <nlohmann/json.hpp>
