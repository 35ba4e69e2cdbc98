#pragma once

// String table IDs; all three lie in block 7 (IDs 96 to 111).
#define IDS_EFFECT_NAME 101
#define IDS_GROUP_LABEL 102
#define IDS_DESCRIPTION 103
