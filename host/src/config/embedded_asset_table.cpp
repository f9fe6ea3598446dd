/*
 * Wraps the generated UI array in a table without copying it.
 */
#include "config/asset_table.h"

namespace orvane {

AssetTable AssetTable::embedded()
{
    return AssetTable({ui_assets, ui_assets_count});
}

} // namespace orvane
