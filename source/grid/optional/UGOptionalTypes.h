// What the grid's optional cell types share: their names and identifiers,
// the style and frame bits of the button types, the button width, the
// printing scale and the colour rule. Each type derives from CUGCellType and
// is registered with a grid in its OnGridCreated, like any other type.
#pragma once

#include "UGCellType.h"

class CUGCtrl;
class CUGCell;

// Cell-type style bit of the button types (drop-down grid, date picker,
// ellipsis, spin): the button shows on the current cell only; the others are
// drawn as plain cells and measured without the button.
enum
{
    UGCT_BUTTONONCURRENTONLY = 0x200,
};

// Border bits set on the drawn cell before its button frame is drawn.
enum
{
    UGCT_FRAMEPRESSED = 0x1000,
    UGCT_FRAMERAISED = 0x2000,
};

// The optional types, in the order of the identity table.
enum UGOptionalTypeId
{
    UGOPT_AUTOFONT,
    UGOPT_AUTOSIZE,
    UGOPT_DROPGRID,
    UGOPT_DATETIMEPICKER,
    UGOPT_ELLIPSIS,
    UGOPT_LABELED,
    UGOPT_MAIL,
    UGOPT_MAILSORT,
    UGOPT_MARQUEE,
    UGOPT_MULTIFONT,
    UGOPT_NOTE,
    UGOPT_OUTLOOKHEADER,
    UGOPT_PIECHART,
    UGOPT_ADVPROGRESS,
    UGOPT_PROGRESS,
    UGOPT_RADIO,
    UGOPT_SORTARROW,
    UGOPT_SLIDER,
    UGOPT_SPINBUTTON,
    UGOPT_COUNT
};

// A type's class, and the name and identifier its GetTypeName and
// GetTypeGuid answer; a type that keeps the base's answers has no name
// here (and the base's identifier).
struct UGOptionalTypeIdentity
{
    const char* className;
    const char* name;
    GUID guid;
};

const UGOptionalTypeIdentity& OptionalTypeIdentity(UGOptionalTypeId id);
// For GetTypeName and GetTypeGuid of a named type.
const char* OptionalTypeName(UGOptionalTypeId id);
const GUID* OptionalTypeGuid(UGOptionalTypeId id);

// The width of a button or glyph column: the system's scroll-bar width.
int OptionalButtonWidth();

// The cell's type style bits, 0 when it has none.
int OptionalCellStyle(CUGCell* cell);

// Whether a button type draws its button on this cell.
bool OptionalShowsButton(CUGCell* cell, int current);

// Whether a pointer is over a pressed button: its right and bottom edges
// count as inside too.
bool OptionalInsideWithEdges(const RECT& r, const POINT& p);

// ---- the button types: drop-down grid, date picker, ellipsis and spin ----

// The pen and the brush of a button face, both in the face colour.
void CreateOptionalButtonTools(CPen* pen, CBrush* brush);

// The editor of a button cell leaves room for the button and one pixel.
void OptionalShrinkForButton(RECT* rect, int buttonWidth);
// Adds the button to a measured best size, unless the button shows on the
// current cell only.
void OptionalAddButtonWidth(SIZE* size, CUGCell* cell, int buttonWidth);

// Whether a press at point lies on the cell's button, its right
// buttonWidth pixels.
bool OptionalOnButton(const RECT& cell, const POINT& point, int buttonWidth);

// Enter, or Down while Ctrl is held, opens a drop-down button's list.
bool OptionalOpensOnKey(CUGCtrl* grid, const UINT* key);
// The characters of those keys: 1, so that they never start the editor.
int OptionalOpeningCharacter(const UINT* character);

// Repaints the cell whose button was pressed; nothing when none is
// remembered (-1, -1).
void OptionalRepaintPressedCell(CUGCtrl* grid, int column, int row);

// The press of a button: whether it shows pressed, the cell it belongs to
// (-1, -1 when none) and where the button lies in that cell.
struct OptionalButtonPress
{
    int pressed = 0;
    RECT button = {};
    int column = -1;
    int row = -1;

    bool Remembers() const { return column != -1 || row != -1; }
    void Forget() { column = row = -1; }
    // Repaints the remembered cell, if any.
    void Repaint(CUGCtrl* grid) const;
    // Remembers the cell and its button, shows the button pressed and
    // repaints the cell.
    void Press(CUGCtrl* grid, int pressedColumn, int pressedRow, const RECT& cell, int buttonWidth);
    // Shows the button raised again and repaints its cell.
    void Raise(CUGCtrl* grid);
    // While the left button is held after the press: the button shows
    // pressed while the pointer is over it, edges included, and its cell is
    // repainted at each change. Whether the pointer is over it.
    bool Follow(CUGCtrl* grid, const POINT& point);
};

// How a button cell is laid out as it is drawn: the button grows with the
// printing scale and lies one unit inside the cell on paper.
struct OptionalButtonLayout
{
    double scale;
    bool printing;
    int unit;
    int width;   // of the button
    RECT inner;  // the cell inside its border
    RECT button; // the button, at the inner rectangle's right
};

// Draws the cell's border and lays the button out in it.
OptionalButtonLayout DrawOptionalButtonBorder(CUGCellType* type, CDC* dc, RECT* rect, CUGCell* cell, int buttonWidth,
                                              double printScale);
// The line in the button pen at x, from top to bottom, that parts the
// button from the text.
void DrawOptionalButtonEdge(CDC* dc, CPen* pen, int x, int top, int bottom);
// The cell's text beside its button: the inner rectangle less reserved
// pixels at its right, when any room is left.
void DrawOptionalTextBeside(CUGCellType* type, CDC* dc, const RECT& inner, int reserved, int column, int row,
                            CUGCell* cell, int selected, int current);

// The scale a drawing uses: the type's printing scale when the DC prints,
// 1 on the screen.
double OptionalDrawScale(CDC* dc, double printScale);
// n units of the scale as whole pixels, never less than 1 for n > 0.
int OptionalScaled(int pixels, double scale);

// The colours of a cell's text and background: the selected colours when the
// cell is selected, or current while the grid draws its current cell with the
// selected colours (current-cell mode bit 2); the normal colours otherwise.
void OptionalCellColours(CUGCtrl* grid, CUGCell* cell, int selected, int current, COLORREF* text, COLORREF* back);

// Sets the pressed or the raised 3-D frame on the cell and draws it around
// the button with the type's border drawing; face gets the inner rectangle.
void DrawOptionalButtonFrame(CUGCellType* type, CDC* dc, const RECT& button, RECT* face, CUGCell* cell, bool pressed);

// A small arrow of horizontal strokes of 5, 3 and 1 pixels (downwards) or
// 1, 3 and 5 (upwards) on consecutive lines; x0, y0 is where the 5-pixel
// stroke's line and the arrow's top line start.
void DrawStrokeArrow(CDC* dc, int x0, int y0, bool down, COLORREF colour);
