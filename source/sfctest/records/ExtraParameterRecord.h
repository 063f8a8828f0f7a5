// One extra parameter of a take-off object or of the drawing: a named,
// described quantity with its measure expression, value and unit. Stored as
// six items (type, name, description, expression, value, unit), an order that
// differs from the order of the fields.
#pragma once

#include "TakeoffCodes.h"
#include "afxstr.h"

class CExtraParameterRecord
{
public:
    CExtraParameterRecord() = default;
    CExtraParameterRecord(const CExtraParameterRecord& other) = default;
    CExtraParameterRecord& operator=(const CExtraParameterRecord& other) = default;
    virtual ~CExtraParameterRecord() = default;

    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    void SetName(CString name) { m_name = name; }
    CString GetName() const { return m_name; }
    void SetDescription(CString description) { m_description = description; }
    CString GetDescription() const { return m_description; }
    void SetExpression(CString expression) { m_expression = expression; }
    CString GetExpression() const { return m_expression; }
    void SetValue(double value) { m_value = value; }
    double GetValue() const { return m_value; }
    void SetUnit(CString unit) { m_unit = unit; }
    CString GetUnit() const { return m_unit; }

    // Texts compared with case, the value exactly.
    bool IsEqual(const CExtraParameterRecord& other) const;

    // The six stored items in stored order, for a CRecordItemWriter or a
    // CRecordItemReader (Self is const for writing).
    template <class Self, class Items>
    static void StoredItems(Self& self, Items& items)
    {
        items.Item(self.m_type);
        items.Item(self.m_name);
        items.Item(self.m_description);
        items.Item(self.m_expression);
        items.Item(self.m_value);
        items.Item(self.m_unit);
    }
    static constexpr int STORED_ITEM_COUNT = 6;

private:
    int m_type = PARAM_TYPE_USER;
    CString m_name;
    CString m_description;
    CString m_unit;
    CString m_expression;
    double m_value = 0.0;
};
