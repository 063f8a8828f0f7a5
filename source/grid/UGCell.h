// CUGCell: the value of one grid cell, its text or number with every display
// property, each counted only while its bit is set in the property mask.
#pragma once

#include <cstddef>
#include <memory>

#include "UGDefs.h"
#include "afxstr.h"

class CUGCell
{
public:
    CUGCell();
    CUGCell(const CUGCell& other);
    // Copies every field whatever the mask, except the saved copy.
    CUGCell& operator=(const CUGCell& other);
    virtual ~CUGCell();

    int Reset();
    int ApplyDefaultProperties();

    // Mask
    int TestProperty(unsigned long bits) const { return (m_propertyMask & bits) != 0; }
    int DropProperty(unsigned long bit);
    unsigned long GetPropertyMask() const { return m_propertyMask; }
    int SetPropertyMask(unsigned long mask);

    // Text and values
    int SetString(const char* text);
    int AppendString(const char* text);
    const char* GetDisplayText();
    int CopyDisplayText(CString* out);
    int GetTextLength() const;
    int SetNumberValue(double value);
    double GetNumberValue();
    int GetNumberAsInt(int* value);
    int GetNumberAsLong(long* value);
    int GetNumberAsFloat(float* value);
    int GetNumberAsDouble(double* value);
    int SetBoolValue(int flag);
    int GetBoolValue();
    int SetDateTimeValue(int second, int minute, int hour, int day, int month, int year);
    int GetDateTimeParts(int* second, int* minute, int* hour, int* day, int* month, int* year);
    int ChangeDataType(int type);
    int GetDataType() const;
    int SetDecimalCount(int count);
    int GetDecimalCount() const;

    // Text helpers in the user's format. Each answers 0, or 1 when the text
    // is not what it should be (the out values then stay as they were).
    static int ParseLocaleNumber(const char* text, double* value);
    static int ParseBoolText(const char* text, int* value);
    static int ParseDateTimeText(const char* text, int* second, int* minute, int* hour, int* day, int* month,
                                 int* year);

    // Other properties
    int SetMaskText(const char* text);
    const char* GetMaskText() const;
    int CopyMaskText(CString* out) const;
    int SetAuxText(const char* text);
    const char* GetAuxText() const;
    int CopyAuxText(CString* out) const;
    int SetForeColor(COLORREF color);
    COLORREF GetForeColor() const;
    int SetFillColor(COLORREF color);
    COLORREF GetFillColor() const;
    int SetSelectedForeColor(COLORREF color);
    COLORREF GetSelectedForeColor() const;
    int SetSelectedFillColor(COLORREF color);
    COLORREF GetSelectedFillColor() const;
    int SetTextAlignment(short alignment);
    short GetTextAlignment() const;
    int SetBorderMask(short mask);
    short GetBorderMask() const;
    int SetBorderPen(CPen* pen);
    CPen* GetBorderPen() const;
    int SetFontObject(CFont* font);
    CFont* GetFontObject() const;
    int SetBitmapObject(CBitmap* bitmap);
    CBitmap* GetBitmapObject() const;
    int SetReadOnlyFlag(int flag);
    int GetReadOnlyFlag() const;
    int SetCellTypeIndex(int index);
    int GetCellTypeIndex() const;
    int SetCellTypeStyle(int style);
    int GetCellTypeStyle() const;
    int SetUserValue(int value);
    int GetUserValue() const;
    int SetJoinInfo(int origin, int columnOffset, int rowOffset);
    int GetJoinInfo(int* origin, int* columnOffset, int* rowOffset) const;
    int SetFormatObject(CUGCellFormat* format);
    CUGCellFormat* GetFormatObject() const;
    int SetStyleCell(CUGCell* style);
    CUGCell* GetStyleCell() const;
    int SetThemePart(int part);
    int GetThemePart() const;
    unsigned char GetUseVisualStyle() const { return m_useVisualStyle; }
    int SetUseVisualStyle(unsigned char flag);

    // Extra data: a byte block shared by the copies of a cell; the last copy
    // that lets go of it frees it.
    void* AllocateExtraData(size_t length);
    void* GetExtraData() const;
    size_t GetExtraDataSize() const;
    int FreeExtraData();

    // Copies
    static int MergeProperties(const CUGCell* source, CUGCell* destination);
    int CopyTo(CUGCell* destination) const;
    static int CopyCell(const CUGCell* source, CUGCell* destination);
    int CopyFrom(const CUGCell* source);
    int MergeInto(CUGCell* destination) const;
    int MergeFrom(const CUGCell* source);

    // Snapshot: a copy owned by this cell alone; copies never take it.
    int SaveSnapshot();
    int RestoreSnapshot();
    int DiscardSnapshot();
    const CUGCell* GetSnapshot() const { return m_snapshot.get(); }

private:
    void AssignFields(const CUGCell& other);

    std::unique_ptr<CUGCell> m_snapshot;
    unsigned long m_propertyMask = 0;
    unsigned char m_useVisualStyle = 1;
    CUGCellFormat* m_format = nullptr;
    CUGCell* m_styleCell = nullptr;
    double m_number = 0;
    CString m_text;
    CString m_auxText;
    CString m_maskText;
    short m_dataType = CELLVALUE_STRING;
    int m_readOnly = 0;
    int m_userValue = -1;
    int m_decimalCount = 0;
    int m_cellTypeIndex = -1;
    int m_cellTypeStyle = -1;
    COLORREF m_foreColor = 0;
    COLORREF m_fillColor = 0;
    COLORREF m_selForeColor = 0;
    COLORREF m_selFillColor = 0;
    short m_borderMask = 0;
    CPen* m_borderPen = nullptr;
    CFont* m_font = nullptr;
    CBitmap* m_bitmap = nullptr;
    short m_alignment = 1;
    std::shared_ptr<unsigned char> m_extraData;
    size_t m_extraDataSize = 0;
    int m_joinOrigin = 0;
    int m_joinRowOffset = -1;
    int m_joinColumnOffset = -1;
    int m_themePart = 16;
};
