// The record set of one worksheet substream: BOF, INDEX, DIMENSIONS, the cells
// in blocks of rows, WINDOW2 and EOF, with the cell records they hold.
#pragma once

#include "Record.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace YExcel
{
class Worksheet
{
public:
    // Stream position of the DBCELL of every row block.
    class Index : public Record
    {
    public:
        Index();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;
        int ComputeDataSize() override;
        int ComputeRecordSize() override;

        uint32_t m_reserved1;
        uint32_t m_firstUsedRow;
        uint32_t m_lastUsedRowPlusOne;
        uint32_t m_reserved2;
        std::vector<uint32_t> m_dbCellPositions;
    };

    class Dimensions : public Record
    {
    public:
        Dimensions();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;

        uint32_t m_firstUsedRow;
        uint32_t m_lastUsedRowPlusOne;
        uint16_t m_firstUsedColumn;
        uint16_t m_lastUsedColumnPlusOne;
        uint16_t m_reserved;
    };

    class Window2 : public Record
    {
    public:
        enum : uint16_t { kSelected = 0x0200 };
        Window2();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;

        uint16_t m_options;
        uint16_t m_firstVisibleRow;
        uint16_t m_firstVisibleColumn;
        uint16_t m_gridlineColour;
        uint16_t m_reserved1;
        uint16_t m_pageBreakZoom;
        uint16_t m_normalZoom;
        uint32_t m_reserved2;
    };

    class CellTable
    {
    public:
        // Up to 32 rows: their ROW records, their cells, and a DBCELL that
        // lets a reader find each row's first cell.
        class RowBlock
        {
        public:
            class Row : public Record
            {
            public:
                Row();
                int ReadFromBuffer(const uint8_t* p, size_t available) override;
                int WriteToBuffer(uint8_t* p) override;

                uint16_t m_rowIndex;
                uint16_t m_firstColumn;
                uint16_t m_lastColumnPlusOne;
                uint16_t m_height;
                uint16_t m_reserved1;
                uint16_t m_reserved2;
                uint32_t m_flags;
            };

            class DBCell : public Record
            {
            public:
                DBCell();
                int ReadFromBuffer(const uint8_t* p, size_t available) override;
                int WriteToBuffer(uint8_t* p) override;
                int ComputeDataSize() override;
                int ComputeRecordSize() override;

                uint32_t m_firstRowOffset;  // back from the DBCELL to the first ROW
                std::vector<uint16_t> m_rowOffsets;
            };

            // One cell record of one of eight kinds, chosen by record type.
            class CellBlock
            {
            public:
                class Blank : public Record
                {
                public:
                    enum : uint16_t { kType = 513 };
                    Blank();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    uint16_t m_row, m_column, m_xfIndex;
                };

                class BoolErr : public Record
                {
                public:
                    enum : uint16_t { kType = 517 };
                    BoolErr();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    uint16_t m_row, m_column, m_xfIndex;
                    uint8_t m_value;
                    uint8_t m_isError;
                };

                class LabelSST : public Record
                {
                public:
                    enum : uint16_t { kType = 253 };
                    LabelSST();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    uint16_t m_row, m_column, m_xfIndex;
                    uint32_t m_stringIndex;
                };

                class MulBlank : public Record
                {
                public:
                    enum : uint16_t { kType = 190 };
                    MulBlank();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    int ComputeDataSize() override;
                    int ComputeRecordSize() override;
                    uint16_t m_row, m_firstColumn;
                    std::vector<uint16_t> m_xfIndexes;
                    uint16_t m_lastColumn;
                };

                struct XFRK
                {
                    uint16_t m_xfIndex;
                    uint32_t m_rk;
                };

                class MulRK : public Record
                {
                public:
                    enum : uint16_t { kType = 189 };
                    MulRK();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    int ComputeDataSize() override;
                    int ComputeRecordSize() override;
                    uint16_t m_row, m_firstColumn;
                    std::vector<XFRK> m_values;
                    uint16_t m_lastColumn;
                };

                class Number : public Record
                {
                public:
                    enum : uint16_t { kType = 515 };
                    Number();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    uint16_t m_row, m_column, m_xfIndex;
                    double m_value;
                };

                class RK : public Record
                {
                public:
                    enum : uint16_t { kType = 638 };
                    RK();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    uint16_t m_row, m_column, m_xfIndex;
                    uint32_t m_rk;
                };

                // A formula, kept raw, with the record that may follow it
                // (array, shared formula or table) and its string result.
                class Formula : public Record
                {
                public:
                    enum : uint16_t { kType = 6 };

                    class Array : public Record
                    {
                    public:
                        enum : uint16_t { kType = 545 };
                        Array();
                        int ReadFromBuffer(const uint8_t* p, size_t available) override;
                        int WriteToBuffer(uint8_t* p) override;
                        int ComputeDataSize() override;
                        int ComputeRecordSize() override;
                        uint16_t m_firstRow, m_lastRow;
                        uint8_t m_firstColumn, m_lastColumn;
                        uint16_t m_options;
                        uint32_t m_reserved;
                        std::vector<uint8_t> m_formula;
                    };

                    class ShrFmla : public Record
                    {
                    public:
                        enum : uint16_t { kType = 188 };
                        ShrFmla();
                        int ReadFromBuffer(const uint8_t* p, size_t available) override;
                        int WriteToBuffer(uint8_t* p) override;
                        int ComputeDataSize() override;
                        int ComputeRecordSize() override;
                        uint16_t m_firstRow, m_lastRow;
                        uint8_t m_firstColumn, m_lastColumn;
                        uint16_t m_value;
                        std::vector<uint8_t> m_formula;

                    protected:
                        explicit ShrFmla(uint16_t recordType);
                    };

                    class ShrFmla1 : public ShrFmla
                    {
                    public:
                        enum : uint16_t { kType = 1212 };
                        ShrFmla1();
                    };

                    class Table : public Record
                    {
                    public:
                        enum : uint16_t { kType = 54 };
                        Table();
                        int ReadFromBuffer(const uint8_t* p, size_t available) override;
                        int WriteToBuffer(uint8_t* p) override;
                        uint16_t m_firstRow, m_lastRow;
                        uint8_t m_firstColumn, m_lastColumn;
                        uint16_t m_options;
                        uint16_t m_inputs[4];
                    };

                    class String : public Record
                    {
                    public:
                        enum : uint16_t { kType = 519 };
                        String();
                        int ReadFromBuffer(const uint8_t* p, size_t available) override;
                        int WriteToBuffer(uint8_t* p) override;
                        int ComputeDataSize() override;
                        int ComputeRecordSize() override;
                        // The record's bytes as read: its text may end on an odd byte.
                        std::vector<uint8_t> m_bytes;
                    };

                    Formula();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    int ComputeDataSize() override;
                    int ComputeRecordSize() override;

                    uint16_t m_row, m_column, m_xfIndex;
                    uint8_t m_result[8];
                    uint16_t m_options;
                    uint16_t m_value;
                    std::vector<uint8_t> m_formula;
                    int16_t m_attachedKind;  // record type of the attached record, -1 none
                    Array m_array;
                    ShrFmla m_shrFmla;
                    ShrFmla1 m_shrFmla1;
                    Table m_table;
                    String m_string;

                private:
                    int OwnRecordSize();
                };

                CellBlock();
                CellBlock(const CellBlock& other);
                CellBlock& operator=(const CellBlock& other);
                CellBlock(CellBlock&&) noexcept = default;
                CellBlock& operator=(CellBlock&&) noexcept = default;
                ~CellBlock();

                static bool IsCellType(int recordType);

                // Answers the bytes read; 0 for a record of another type, -1 for a
                // malformed one.
                int ReadFromBuffer(const uint8_t* p, size_t available);
                int WriteToBuffer(uint8_t* p);
                int ComputeDataSize();
                int ComputeRecordSize();
                int Row() const;
                int Column() const;
                int16_t Kind() const { return m_kind; }

                // Makes the cell a fresh record of kind T and answers it.
                template <class T> T& Make()
                {
                    m_record.reset(new T());
                    m_kind = static_cast<int16_t>(T::kType);
                    return static_cast<T&>(*m_record);
                }
                // The cell's record when it is of kind T, else null.
                template <class T> T* Get()
                {
                    return m_kind == static_cast<int16_t>(T::kType) ? static_cast<T*>(m_record.get()) : nullptr;
                }
                template <class T> const T* Get() const
                {
                    return m_kind == static_cast<int16_t>(T::kType) ? static_cast<const T*>(m_record.get()) : nullptr;
                }

            private:
                // Only the record of the cell's kind is kept; the others would be defaults.
                int16_t m_kind;
                std::unique_ptr<Record> m_record;
            };

            int ReadFromBuffer(const uint8_t* p, size_t available);
            int WriteToBuffer(uint8_t* p);
            int ComputeSize();

            std::vector<Row> m_rows;
            std::vector<CellBlock> m_cells;
            DBCell m_dbCell;
        };

        // Reads row blocks while the next record is a ROW record. Each block read is
        // handed to the sink when one is given; a sink that answers false ends the read
        // as malformed.
        int ReadFromBuffer(const uint8_t* p, size_t available,
                           const std::function<bool(RowBlock&)>* sink = nullptr);
        int WriteToBuffer(uint8_t* p);
        int ComputeSize();

        std::vector<RowBlock> m_rowBlocks;
    };

    Worksheet();

    // Reads the substream from its BOF up to and including its EOF.
    int ReadFromBuffer(const uint8_t* p, size_t available);
    // As above, each row block read after the DIMENSIONS handed to the sink (a loader
    // that holds one block's cell records at a time).
    int ReadFromBuffer(const uint8_t* p, size_t available, const std::function<bool(CellTable::RowBlock&)>& sink);
    int WriteToBuffer(uint8_t* p);
    int ComputeDataSize();
    int ComputeRecordSize();

    BOF m_bof;
    Index m_index;
    Dimensions m_dimensions;
    CellTable m_cellTable;
    Window2 m_window;
    YEOF m_eof;
};
} // namespace YExcel
