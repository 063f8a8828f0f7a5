// The take-off codes. Most of them are stored in drawings (record types,
// kinds, signs, parameter types, label kinds, export settings, rate nodes,
// record markers): their values never change. The grid row markers and the
// hatch-pattern ids live only while the program runs.
#pragma once

// Item 0 of every stored take-off record.
constexpr int RECORD_TYPE_DESCRIPTION = 10005;
constexpr int RECORD_TYPE_OBJECT = 10007;
constexpr int RECORD_TYPE_DOCUMENT = 10022;
// What GetRecordType answers for a record without an int at item 0; never stored.
constexpr int RECORD_TYPE_NONE = 100006;

// Kind of a layer pair and of the objects on it.
constexpr int TAKEOFF_KIND_LINEAR = 10008;
constexpr int TAKEOFF_KIND_AREA = 10009;
constexpr int TAKEOFF_KIND_VOLUME = 10010;

constexpr int LAYER_SIGN_PLUS = 10011;
constexpr int LAYER_SIGN_MINUS = 10012;

// The command that made a take-off object.
constexpr int OBJECT_KIND_RECT_AREA = 10013;
constexpr int OBJECT_KIND_TRIANGLE_AREA = 10014;
constexpr int OBJECT_KIND_POLYLINE_LENGTH = 10015;
constexpr int OBJECT_KIND_CLOSED_AREA = 10016;
constexpr int OBJECT_KIND_RECT_VOLUME = 10027;
constexpr int OBJECT_KIND_TRIANGLE_VOLUME = 10028;
constexpr int OBJECT_KIND_CLOSED_VOLUME = 10030;
constexpr int OBJECT_KIND_POINT_COUNT = 10031;
constexpr int OBJECT_KIND_SEGMENTS_LENGTH = 10032;
constexpr int OBJECT_KIND_PATH_SURFACE = 10034;
constexpr int OBJECT_KIND_TRAPEZOID_SURFACE = 10035;
constexpr int OBJECT_KIND_LINE_WITH_HEIGHT = 10036;
constexpr int OBJECT_KIND_RECT_SLOPE_AREA = 10055;
constexpr int OBJECT_KIND_TRIANGLE_SLOPE_AREA = 10056;
constexpr int OBJECT_KIND_CLOSED_SLOPE_AREA = 10057;

// Extra-parameter types. 10022 is also the document record's type; the two
// never meet (one is item 0 of a record, the other item 0 of a parameter).
constexpr int PARAM_TYPE_MEASURED = 10017;
constexpr int PARAM_TYPE_USER = 10022;
constexpr int PARAM_TYPE_HEIGHT = 10029;
// Its name ties the markers of one count together.
constexpr int PARAM_TYPE_NUMBER = 10033;

// Which of an object's four texts a label is.
constexpr int LABEL_KIND_NAME = 10018;
constexpr int LABEL_KIND_DESCRIPTION = 10019;
constexpr int LABEL_KIND_MEASURE = 10020;
constexpr int LABEL_KIND_VALUE = 10021;

// Export file types; the export settings file keeps the same numbers.
constexpr int EXPORT_TYPE_ZPR = 10037;
constexpr int EXPORT_TYPE_XLS = 10038;
constexpr int EXPORT_TYPE_XML = 10039;
constexpr int EXPORT_TYPE_ATH = 10048;

// Rows of the export grid.
constexpr int GROUPING_NONE = 10040;
constexpr int GROUPING_BY_NAME = 10041;
constexpr int GROUPING_BY_DESCRIPTION = 10042;
constexpr int GROUPING_BY_NAME_AND_DESCRIPTION = 10043;
constexpr int GROUPING_MANUAL = 10044;

// Nodes of the slope-rate tree.
constexpr int RATE_NODE_GROUP = 10045;
constexpr int RATE_NODE_RATE = 10046;
constexpr int RATE_NODE_ROOT = 10047;

// Markers between the blocks of the document record's tail.
constexpr int DOC_MARK_SECTION_END = 10050;
constexpr int DOC_MARK_COMMENTS = 10051;
constexpr int DOC_MARK_RATES = 10052;

// User values of grid cells, only while a grid is shown.
constexpr int EXPORT_ROW_WITH_CHILDREN = 10023;
constexpr int EXPORT_ROW_SINGLE = 10024;
constexpr int ROW_STATE_CHANGED = 10025;
constexpr int ROW_STATE_UNCHANGED = 10026;

// Hatching types; the settings file keeps the pattern's name, not the id.
constexpr int HATCH_ANSI31_METRIC = 10101;
constexpr int HATCH_ANSI33_METRIC = 10102;
constexpr int HATCH_ANSI37_METRIC = 10103;
constexpr int HATCH_ICAD_ISO02W100 = 10104;
constexpr int HATCH_STIPPLE = 10105;
