/* Compiled as C11: the boundary header must stand on its own in plain C. */
#include "common/velmo_brush_plugin.h"

const VelmoBrushImportTable* velmo_header_check_table;
