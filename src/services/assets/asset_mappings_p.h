#pragma once

// Internal hook of the asset-mapping catalog for its tests.

namespace AssetMappingsInternal {

// Forgets the catalog in force and the kept load, as at the start of the program.
void reset();

}  // namespace AssetMappingsInternal
