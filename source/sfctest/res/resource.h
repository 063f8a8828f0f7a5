// Resource identifiers of the plug-in.
#pragma once

// Strips of the picture buttons: four 24 x 24 frames each (normal, pressed,
// hot, disabled), drawn by res/strips/make_strips.py.
#define IDB_EXPAND_COLLAPSE          6219
#define IDB_NEW_PARAMETER            6220
#define IDB_SHOW                     6221
#define IDB_MOVE_DOWN                6222
#define IDB_MOVE_UP                  6223
#define IDB_DELETE                   6224
#define IDB_CHECK_ALL                6225
// Bitmap ids live apart from string and dialog ids, so 6226 here and IDS_TIP_EXPAND_COLLAPSE, like
// 6228 below and IDS_TIP_DELETE, name different resources.
#define IDB_CHANGE_UNITS             6226
// Bitmaps are loaded by id, not by order, so the gap at 6227 needs no entry.
#define IDB_GROUP                    6228

// String-table ids only have to be unique among strings, which is why several repeat the numbers
// of bitmaps and dialogs in this header.
#define IDS_KIND_LINEAR              6211
#define IDS_KIND_AREA                6212
#define IDS_KIND_VOLUME              6213
#define IDS_COPY_NOTHING_PICKED      6231
#define IDS_COPY_NO_TAKEOFF_OBJECTS  6232
#define IDS_PARAM_HEIGHT             6233
#define IDS_FILL_IN_FIELD            6235
// The tooltip texts 6226 to 6229 share numbers with IDB_CHANGE_UNITS, IDB_GROUP and IDD_CLONE.
// Each lookup names its resource type, so they never meet.
#define IDS_TIP_EXPAND_COLLAPSE      6226
#define IDS_TIP_SHOW                 6227
#define IDS_TIP_DELETE               6228
#define IDS_TIP_NEW_PARAMETER        6229
#define IDS_PROMPT_AREA_FIRST        6236
#define IDS_PROMPT_AREA_NEXT         6237
#define IDS_AREA_ZERO                6238
#define IDS_AREA_SELF_INTERSECTING   6239
#define IDS_PROMPT_FIRST_CORNER      6240
#define IDS_PROMPT_SECOND_CORNER     6241
#define IDS_PROMPT_FIRST_VERTEX      6242
#define IDS_PROMPT_SECOND_VERTEX     6243
#define IDS_PROMPT_THIRD_VERTEX      6244
#define IDS_PROMPT_SEGMENT           6245
#define IDS_PROMPT_NEXT_SEGMENT      6246
#define IDS_PROMPT_LOCATION          6247
#define IDS_UNIT_PIECES              6248
#define IDS_PARAM_START_HEIGHT       6250
#define IDS_PARAM_END_HEIGHT         6251
#define IDS_PROMPT_TRAPEZOID_START   6252
#define IDS_PROMPT_TRAPEZOID_END     6253
#define IDS_TIP_CHECK_ALL            6254
#define IDS_UNITS_LINEAR             6255
#define IDS_UNITS_AREA               6256
#define IDS_UNITS_VOLUME             6257
#define IDS_TIP_MOVE_UP              6258
#define IDS_TIP_MOVE_DOWN            6259
#define IDS_TIP_CHANGE_UNITS         6260
#define IDS_TIP_GROUP                6264
#define IDS_EXPORT_HEADING_NUMBER    6265
#define IDS_EXPORT_HEADING_NAME      6266
#define IDS_EXPORT_HEADING_DESC      6267
#define IDS_EXPORT_HEADING_MEASURE   6268
#define IDS_EXPORT_HEADING_VALUE     6269
#define IDS_EXPORT_HEADING_UNIT      6271
#define IDS_EXPORT_DONE_TEXT         6274
#define IDS_EXPORT_FAILED_TEXT       6275
#define IDS_VERSION_TEXT             6276
#define IDS_SEGMENT_ZERO             6277
#define IDS_PROMPT_CLONE             6278
#define IDS_CLONE_IMPOSSIBLE         6279
#define IDS_CLONE_PERIMETER          6280
#define IDS_CLONE_LATERAL_AREA       6281
#define IDS_CLONE_VOLUME             6282
#define IDS_CLONE_BASE_AREA          6283
#define IDS_CLONE_LENGTH             6284
#define IDS_LAYER_LIN_PLUS           6286
#define IDS_LAYER_LIN_MINUS          6287
#define IDS_LAYER_POW_PLUS           6288
#define IDS_LAYER_POW_MINUS          6289
#define IDS_LAYER_OBJ_PLUS           6290
#define IDS_LAYER_OBJ_MINUS          6291
#define IDS_PROMPT_VECTOR            6294
#define IDS_CONFIG_WRITE_ERROR       6298
#define IDS_HEIGHT_BELOW_ZERO        6300
#define IDS_RATES_ROOT               6301
#define IDS_RATES_GENTLE             6302
#define IDS_RATES_MEDIUM             6303
#define IDS_RATES_STEEP              6304
#define IDS_RATES_FLAT               6305
#define IDS_RATES_ROOT_NOT_CHANGED   6306
#define IDS_RATES_NEW_GROUP          6307
#define IDS_RATES_ROOT_NOT_DELETED   6308
#define IDS_RATES_CONFIRM_DELETE     6309
#define IDS_PARAM_SLOPE              6310
#define IDS_RATES_NEW_RATE           6311
#define IDS_SLOPE_BAD_ANGLE          6312
#define IDS_SLOPE_BAD_LENGTHS        6313
#define IDS_SYNTAX_ERROR             6314
#define IDS_EXTRA_PARAM_SYNTAX_ERROR 6315
#define IDS_PROMPT_PROPERTIES        6316
// Text of TellRecordNotWritten, the one notice given when a take-off record is left unwritten.
#define IDS_RECORD_NOT_WRITTEN       6320
#define IDS_OBJECT_NOT_READ          6321
#define IDS_COMMAND_FAILED           6340
// Out of numeric order with IDS_COMMAND_FAILED; only each id's value counts, not where it stands
// in the header.
#define IDS_EXPORT_DAMAGED_LEFT_OUT  6330
#define IDS_COPY_BLOCK_MISSING       6350

// Dialog templates and their controls.
#define IDD_CLONE                    6229
// Control ids only have to differ within the dialog that holds them; 8492 is used by no other
// control here.
#define IDC_CLONE_TARGET             8492

// Slope coefficient dialog.
#define IDD_GRADIENT_RATE            6231
// The slope pictures are bitmaps, so their 6232 and 6233 meet IDS_COPY_NO_TAKEOFF_OBJECTS and
// IDS_PARAM_HEIGHT only by number.
#define IDB_SLOPE_FORMULA_LENGTHS    6232
#define IDB_SLOPE_FORMULA_ANGLE      6233
#define IDB_SLOPE_TRIANGLE           6242
// 8406 and 8407 are also IDC_OBJECT_PLUS and IDC_OBJECT_MINUS. A dialog tells its controls apart
// by id, so the two pairs can stand only in separate dialogs.
#define IDC_SLOPE_ANGLE_MODE         8406
#define IDC_SLOPE_LENGTHS_MODE       8407
#define IDC_SLOPE_COEFFICIENT        8455
#define IDC_SLOPE_NAME               8456
#define IDC_SLOPE_FIRST_VALUE        8457
#define IDC_SLOPE_RISE               8458
#define IDC_SLOPE_NAME_LABEL         8508
#define IDC_SLOPE_FIRST_LABEL        8509
#define IDC_SLOPE_FORMULA_FRAME      8510
#define IDC_SLOPE_RISE_LABEL         8511
#define IDC_SLOPE_TRIANGLE_FRAME     8513

// Slope rate tree dialog.
#define IDD_GRADIENT_RATES_TREE      6236
// 8475 is shared with IDC_OBJECT_CHOOSE_RATE, so this button and that one cannot sit in one
// dialog.
#define IDC_RATES_NEW                8475
#define IDC_RATES_NEW_GROUP          8477
#define IDC_RATES_CHANGE             8478
#define IDC_RATES_DELETE             8479
#define IDC_RATES_TREE               8507

// New take-off object dialogs and the object properties dialog.
#define IDD_INSERT_OBJECT_2D         7101
#define IDD_OBJECT_PROPERTIES        7104
#define IDD_INSERT_OBJECT_3D         7106
#define IDD_INSERT_OBJECT_4D         7108
#define IDD_INSERT_OBJECT_SLOPE      7110
#define IDC_OBJECT_NAME              8290
#define IDC_OBJECT_PLUS              8406
#define IDC_OBJECT_MINUS             8407
#define IDC_OBJECT_DESCRIPTION       8434
// IDC_OBJECT_HEIGHT and IDC_OBJECT_VALUE are both 8435, as END_HEIGHT and MEASURE are both 8436. A
// dialog can hold one of each pair, never both.
#define IDC_OBJECT_HEIGHT            8435
#define IDC_OBJECT_VALUE             8435
#define IDC_OBJECT_END_HEIGHT        8436
#define IDC_OBJECT_MEASURE           8436
#define IDC_OBJECT_UNIT              8437
#define IDC_OBJECT_COMPUTE_RATE      8438
#define IDC_OBJECT_GRID              8439
#define IDC_OBJECT_PANEL_TOGGLE      8441
#define IDC_OBJECT_PANEL_FRAME       8442
#define IDC_OBJECT_CHOOSE_RATE       8475
#define IDC_OBJECT_SIGN_LABEL        8482
#define IDC_OBJECT_MEASURE_LABEL     8483
#define IDC_OBJECT_START_HEIGHT      8484
#define IDC_OBJECT_SLOPE             8512

// The export dialog.
#define IDD_EXPORT_DIALOG            7107
// A menu resource id. Menus have their own number space, so 6218 need not avoid the string and
// bitmap ids.
#define IDR_EXPORT_MENU_BAR          6218
#define IDC_EXPORT_GRID_PLACE        8443
#define IDC_EXPORT_LIST_BOX          8445
// Small ids such as 4 and 9 need only be unique inside this dialog; 4 recurs as
// IDC_OBJLIST_EXPAND.
#define IDC_EXPORT_EXPAND_BUTTON     4
#define IDC_EXPORT_CHECK_ALL_BUTTON  9
#define IDC_EXPORT_MOVE_UP_BUTTON    8486
#define IDC_EXPORT_MOVE_DOWN_BUTTON  8487
#define IDC_EXPORT_UNITS_BUTTON      8488
#define IDC_EXPORT_GROUP_BUTTON      8489
// Menu command ids arrive as commands alongside the controls' own. 7026 to 7031 differ from every
// control id of this dialog listed above.
#define ID_EXPORT_OPTIONS            7031
#define ID_EXPORT_SAVE_DEFAULTS      7026
#define ID_EXPORT_LOAD_DEFAULTS      7027
#define ID_EXPORT_RESET              7028
#define ID_EXPORT_CLOSE              7029

// Object lists dialog.
#define IDD_LISTS                    7102
#define IDC_LISTS_ADD                8438
#define IDC_LISTS_NAME               8446
#define IDC_LISTS_RENAME             8447
#define IDC_LISTS_DELETE             8448
#define IDC_LISTS_LIST               8454
// Strings listed with the dialog. As string ids they only need to differ from other strings, which
// 6224 and 6225 do.
#define IDS_LIST_CONFIRM_DELETE      6224
#define IDS_LIST_CONFIRM_DELETE_TAIL 6225

// Notebook of drawing-level extra objects and comments.
#define IDD_EXTRA_OBJECTS            7105
// 6 is also IDC_OBJLIST_DELETE, so the two cannot share a dialog; 8482 below also names
// IDC_OBJECT_SIGN_LABEL.
#define IDC_NOTEBOOK_DELETE          6
#define IDC_NOTEBOOK_OBJECTS_GRID    8481
#define IDC_NOTEBOOK_COMMENTS_GRID   8482

// Object list dialog and its grid.
#define IDD_OBJECTS_LIST             6206
#define IDC_OBJLIST_EXPAND           4
#define IDC_OBJLIST_SHOW             5
#define IDC_OBJLIST_DELETE           6
#define IDC_OBJLIST_NEW_PARAMETER    7
// 8443 and 8445 repeat IDC_EXPORT_GRID_PLACE and IDC_EXPORT_LIST_BOX, and 4 to 6 repeat other
// dialogs' buttons. Only uniqueness within this dialog matters.
#define IDC_OBJLIST_GRID             8443
#define IDC_OBJLIST_LISTS            8445
// String ids filed with this dialog; no other string here uses 6230, 6234 or 6270.
#define IDS_NAMED_VIEW               6230
#define IDS_PARAMETER_NOT_DELETED    6234
#define IDS_HEADING_UNIT             6270
