// A template edit that takes a number: digits, one decimal separator and a
// minus sign, brought into shape after every change (leading zeros,
// decimal places, groups, whole digits) and held as a double. Negative
// numbers show through their own format ("(1.1)", "1.1-") and colour.
// Separators and formats follow the user's locale while nobody changed them.
#pragma once

#include "UTEdit.h"
#include "NumberText.h"

class CUTNumericEdit : public CUTEdit
{
public:
    CUTNumericEdit();

    BOOL SetGroupSeparator(char separator);
    BOOL SetGroupSize(int size);
    BOOL SetDecimalSeparator(char separator);
    void SetLeadingZero(int leadingZero);
    BOOL SetDecimalPlaces(int places);
    BOOL SetMaxWholeDigits(int digits);
    virtual BOOL SetPositiveFormat(const char* format);
    virtual BOOL SetNegativeFormat(const char* format);
    void SetNegativeColour(COLORREF colour, BOOL redraw);
    // Refuses a value that is not finite (answers 0).
    int SetValue(double value);
    double GetValue() const { return m_value; }

    char GetGroupSeparator() const { return m_groupSeparator; }
    int GetGroupSize() const { return m_groupSize; }
    char GetDecimalSeparator() const { return m_decimalSeparator; }
    int GetLeadingZero() const { return m_leadingZero; }
    int GetDecimalPlaces() const { return m_decimalPlaces; }
    int GetMaxWholeDigits() const { return m_maxWholeDigits; }
    CString GetPositiveFormat() const { return m_positiveFormat; }
    CString GetNegativeFormat() const { return m_negativeFormat; }
    COLORREF GetNegativeColour() const { return m_negativeColour; }
    int IsNegative() const { return m_negative; }
    void SetAcceptPoint(int accept) { m_acceptPoint = accept ? 1 : 0; }

    // Window position of the character's first place in the editable text, or -1.
    int FindCharPosition(char ch) const;
    int CountWholeDigits() const;
    int CountDecimals() const;

    // The locale the settings are read from (the user's by default); it
    // takes effect at the next PrepareFormat.
    void SetFormatLocale(LCID locale) { m_locale = locale; }

    void GetEditableText(CString& text) const override;
    int PrepareFormat() override;
    int NormaliseText() override;
    void ResetContents() override;
    bool CanEditAt(int position) const override;
    int DeleteRange(int* start, int* end, int flag) override;
    int InsertChar(int position, char ch) override;
    int ReplaceChar(int position, char ch) override;

    virtual int SetNegative(int negative);
    virtual int FilterChar(int position, char ch, int overwrite);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

    NumberTextRules Rules() const;
    // Puts the current digits in again, shaped by changed settings.
    void Reenter();
    static bool HasPlaceholder(const char* format);
    // Reads a separator, a number and a format from the locale by the
    // rule that a setting follows the locale only while it still holds
    // the locale's last value.
    void FollowLocaleChar(LCTYPE type, char& setting, char& localeValue);
    void FollowLocaleInt(LCTYPE type, int& setting, int& localeValue);
    void FollowLocaleGrouping(LCTYPE type, int& setting, int& localeValue);
    void FollowLocaleFormat(CString& setting, CString& localeValue, const char* newValue);
    void FollowLocaleText(LCTYPE type, CString& setting, CString& localeValue);
    void PrepareCommon(LCTYPE decimal, LCTYPE group, LCTYPE grouping, LCTYPE places);

    char m_groupSeparator = ',';
    int m_groupSize = 3;
    char m_decimalSeparator = '.';
    int m_leadingZero = 1;
    int m_decimalPlaces = 2;
    int m_maxWholeDigits = -1;
    CString m_negativeFormat = "-1.1";
    CString m_positiveFormat = "1.1";
    COLORREF m_negativeColour;
    double m_value = 0.0;
    int m_negative = 0;
    int m_acceptPoint = 1;

    char m_localeGroupSeparator = ',';
    int m_localeGroupSize = 3;
    char m_localeDecimalSeparator = '.';
    int m_localeLeadingZero = 1;
    int m_localeDecimalPlaces = 2;
    CString m_localeNegativeFormat = "-1.1";
    CString m_localePositiveFormat = "1.1";
    LCID m_locale = LOCALE_USER_DEFAULT;
};
