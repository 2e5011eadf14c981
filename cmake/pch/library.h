// The headers of the standard library, Qt and nlohmann::json that most files include, compiled
// once per library instead of once per file (VERADUNE_PCH, cmake/Veradune.cmake). A library
// takes only the groups of the libraries it links: linking a Qt module defines its QT_*_LIB
// macro, and linking nlohmann_json defines VERADUNE_LINKS_JSON, so a layer does not see the
// headers of a library it may not use through this file either.
//
// The test programs share one precompiled header of every group (VeraduneTestPch in
// tests/support/CMakeLists.txt), listed there without this file: a precompiled header serves
// only files that define every macro it tested, so that one must test none.
//
// Only headers from outside the project belong here: a header of the project would rebuild
// every file whenever it changed. A file still includes what it uses; this only makes it cheap.
#pragma once

#include "core.h"

#ifdef VERADUNE_LINKS_JSON
#include "json.h"
#endif
#ifdef QT_NETWORK_LIB
#include "network.h"
#endif
#ifdef QT_GUI_LIB
#include "gui.h"
#endif
#ifdef QT_WIDGETS_LIB
#include "widgets.h"
#endif
