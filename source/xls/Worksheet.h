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
// Holds one of each fixed record and the cell table. ReadFromBuffer fills these members and
// WriteToBuffer emits them in its own fixed order, so records the reader skipped do not survive a
// read and write.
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

        // Each Fields visitor sees the four 32-bit fields and then the run, in this order. The
        // order of these calls is the order the fields take in the record.
        template <class Fields>
        void StoredFields(Fields& fields)
        {
            fields.Field(m_reserved1);
            fields.Field(m_firstUsedRow);
            fields.Field(m_lastUsedRowPlusOne);
            fields.Field(m_reserved2);
            // The entries are what the record holds, whatever its row range claims.
            fields.Run(m_dbCellPositions);
        }

        uint32_t m_reserved1;
        uint32_t m_firstUsedRow;
        uint32_t m_lastUsedRowPlusOne;
        uint32_t m_reserved2;
        // WriteToBuffer does not recompute these positions, so after blocks change, the stored
        // values are written unchanged.
        std::vector<uint32_t> m_dbCellPositions;
    };

    // Fixed size: members of 4 + 4 + 2 + 2 + 2 bytes, 14 bytes of data in all.
    class Dimensions : public Record
    {
    public:
        Dimensions();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;

        template <class Fields>
        void StoredFields(Fields& fields)
        {
            fields.Field(m_firstUsedRow);
            fields.Field(m_lastUsedRowPlusOne);
            fields.Field(m_firstUsedColumn);
            fields.Field(m_lastUsedColumnPlusOne);
            fields.Field(m_reserved);
        }

        uint32_t m_firstUsedRow;
        uint32_t m_lastUsedRowPlusOne;
        uint16_t m_firstUsedColumn;
        uint16_t m_lastUsedColumnPlusOne;
        uint16_t m_reserved;
    };

    class Window2 : public Record
    {
    public:
        enum : uint16_t
        {
            kSelected = 0x0200
        };
        Window2();
        int ReadFromBuffer(const uint8_t* p, size_t available) override;
        int WriteToBuffer(uint8_t* p) override;

        // The first five fields are the ten bytes that a read always needs; the last three may be
        // absent.
        template <class Fields>
        void StoredFields(Fields& fields)
        {
            fields.Field(m_options);
            fields.Field(m_firstVisibleRow);
            fields.Field(m_firstVisibleColumn);
            fields.Field(m_gridlineColour);
            fields.Field(m_reserved1);
            fields.Field(m_pageBreakZoom);
            fields.Field(m_normalZoom);
            fields.Field(m_reserved2);
        }

        uint16_t m_options;
        uint16_t m_firstVisibleRow;
        uint16_t m_firstVisibleColumn;
        uint16_t m_gridlineColour;
        uint16_t m_reserved1;
        uint16_t m_pageBreakZoom;
        uint16_t m_normalZoom;
        uint32_t m_reserved2;
    };

    // Holds the sheet's row blocks in read order; its write and size methods run over m_rowBlocks
    // front to back.
    class CellTable
    {
    public:
        // Up to 32 rows: their ROW records, their cells, and a DBCELL that
        // lets a reader find each row's first cell.
        class RowBlock
        {
        public:
            // One ROW record with a fixed layout, read and written whole through its field list.
            class Row : public Record
            {
            public:
                Row();
                int ReadFromBuffer(const uint8_t* p, size_t available) override;
                int WriteToBuffer(uint8_t* p) override;

                template <class Fields>
                void StoredFields(Fields& fields)
                {
                    fields.Field(m_rowIndex);
                    fields.Field(m_firstColumn);
                    fields.Field(m_lastColumnPlusOne);
                    fields.Field(m_height);
                    fields.Field(m_reserved1);
                    fields.Field(m_reserved2);
                    fields.Field(m_flags);
                }

                uint16_t m_rowIndex;
                uint16_t m_firstColumn;
                uint16_t m_lastColumnPlusOne;
                uint16_t m_height;
                uint16_t m_reserved1;
                uint16_t m_reserved2;
                uint32_t m_flags;
            };

            // Closes a row block and is sized from its fields, since m_rowOffsets varies in
            // length.
            class DBCell : public Record
            {
            public:
                DBCell();
                int ReadFromBuffer(const uint8_t* p, size_t available) override;
                int WriteToBuffer(uint8_t* p) override;
                int ComputeDataSize() override;
                int ComputeRecordSize() override;

                template <class Fields>
                void StoredFields(Fields& fields)
                {
                    fields.Field(m_firstRowOffset);
                    fields.Run(m_rowOffsets);
                }

                uint32_t m_firstRowOffset; // back from the DBCELL to the first ROW
                // Not recomputed when rows or cells change, so WriteToBuffer writes whatever is
                // stored here.
                std::vector<uint16_t> m_rowOffsets;
            };

            // One cell record of one of eight kinds, chosen by record type.
            class CellBlock
            {
            public:
                // The row, column and format that begin the record of a single cell.
                template <class Cell, class Fields>
                static void CellFields(Cell& cell, Fields& fields)
                {
                    // These three fields are shared by Blank, BoolErr, LabelSST, Number, RK and
                    // Formula. MulBlank and MulRK lay out their own leading fields because they
                    // span columns.
                    fields.Field(cell.m_row);
                    fields.Field(cell.m_column);
                    fields.Field(cell.m_xfIndex);
                }

                // The shortest cell record: only the three shared 16-bit fields, six bytes.
                class Blank : public Record
                {
                public:
                    enum : uint16_t
                    {
                        kType = 513
                    };
                    Blank();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    template <class Fields>
                    void StoredFields(Fields& fields)
                    {
                        CellFields(*this, fields);
                    }
                    uint16_t m_row, m_column, m_xfIndex;
                };

                // m_value and m_isError are one byte each and follow the shared six bytes.
                class BoolErr : public Record
                {
                public:
                    enum : uint16_t
                    {
                        kType = 517
                    };
                    BoolErr();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    template <class Fields>
                    void StoredFields(Fields& fields)
                    {
                        CellFields(*this, fields);
                        fields.Field(m_value);
                        fields.Field(m_isError);
                    }
                    uint16_t m_row, m_column, m_xfIndex;
                    uint8_t m_value;
                    uint8_t m_isError;
                };

                // m_stringIndex is 32 bits wide, so the data is 6 + 4 = 10 bytes.
                class LabelSST : public Record
                {
                public:
                    enum : uint16_t
                    {
                        kType = 253
                    };
                    LabelSST();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    template <class Fields>
                    void StoredFields(Fields& fields)
                    {
                        CellFields(*this, fields);
                        fields.Field(m_stringIndex);
                    }
                    uint16_t m_row, m_column, m_xfIndex;
                    uint32_t m_stringIndex;
                };

                // Variable in size, hence the size overrides. For n formats the data is 2 + 2 + 2n
                // + 2 bytes, so three formats give 12.
                class MulBlank : public Record
                {
                public:
                    enum : uint16_t
                    {
                        kType = 190
                    };
                    MulBlank();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    int ComputeDataSize() override;
                    int ComputeRecordSize() override;
                    // The last column closes the list of formats.
                    template <class Fields>
                    void StoredFields(Fields& fields)
                    {
                        fields.Field(m_row);
                        fields.Field(m_firstColumn);
                        fields.Run(m_xfIndexes);
                        fields.Field(m_lastColumn);
                    }
                    uint16_t m_row, m_firstColumn;
                    std::vector<uint16_t> m_xfIndexes;
                    uint16_t m_lastColumn;
                };

                // Not a record of its own: it is the element of MulRK's run, six bytes per entry
                // (a 16-bit format and a 32-bit value), with its own field list for the visitor.
                struct XFRK
                {
                    template <class Fields>
                    void StoredFields(Fields& fields)
                    {
                        fields.Field(m_xfIndex);
                        fields.Field(m_rk);
                    }

                    uint16_t m_xfIndex;
                    uint32_t m_rk;
                };

                // For n entries the data is 2 + 2 + 6n + 2 bytes, so two entries give 18.
                class MulRK : public Record
                {
                public:
                    enum : uint16_t
                    {
                        kType = 189
                    };
                    MulRK();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    int ComputeDataSize() override;
                    int ComputeRecordSize() override;
                    template <class Fields>
                    void StoredFields(Fields& fields)
                    {
                        fields.Field(m_row);
                        fields.Field(m_firstColumn);
                        fields.Run(m_values);
                        fields.Field(m_lastColumn);
                    }
                    uint16_t m_row, m_firstColumn;
                    std::vector<XFRK> m_values;
                    uint16_t m_lastColumn;
                };

                // m_value is an 8-byte double after the shared six bytes, 14 bytes in all.
                class Number : public Record
                {
                public:
                    enum : uint16_t
                    {
                        kType = 515
                    };
                    Number();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    template <class Fields>
                    void StoredFields(Fields& fields)
                    {
                        CellFields(*this, fields);
                        fields.Field(m_value);
                    }
                    uint16_t m_row, m_column, m_xfIndex;
                    double m_value;
                };

                // Laid out like Number, but with a 32-bit m_rk in place of the double: 10 bytes.
                class RK : public Record
                {
                public:
                    enum : uint16_t
                    {
                        kType = 638
                    };
                    RK();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    template <class Fields>
                    void StoredFields(Fields& fields)
                    {
                        CellFields(*this, fields);
                        fields.Field(m_rk);
                    }
                    uint16_t m_row, m_column, m_xfIndex;
                    uint32_t m_rk;
                };

                // A formula, kept raw, with the record that may follow it
                // (array, shared formula or table) and its string result.
                class Formula : public Record
                {
                public:
                    enum : uint16_t
                    {
                        kType = 6
                    };

                    // The cells that begin each record that may follow a formula.
                    template <class Range, class Fields>
                    static void RangeFields(Range& range, Fields& fields)
                    {
                        // Array, ShrFmla and Table all open with these two 16-bit rows and two
                        // 8-bit columns, six bytes.
                        fields.Field(range.m_firstRow);
                        fields.Field(range.m_lastRow);
                        fields.Field(range.m_firstColumn);
                        fields.Field(range.m_lastColumn);
                    }

                    // Variable in length through m_formula, so it overrides the size methods.
                    class Array : public Record
                    {
                    public:
                        enum : uint16_t
                        {
                            kType = 545
                        };
                        Array();
                        int ReadFromBuffer(const uint8_t* p, size_t available) override;
                        int WriteToBuffer(uint8_t* p) override;
                        int ComputeDataSize() override;
                        int ComputeRecordSize() override;
                        template <class Fields>
                        void StoredFields(Fields& fields)
                        {
                            RangeFields(*this, fields);
                            fields.Field(m_options);
                            fields.Field(m_reserved);
                            fields.Run(m_formula);
                        }
                        uint16_t m_firstRow, m_lastRow;
                        uint8_t m_firstColumn, m_lastColumn;
                        uint16_t m_options;
                        uint32_t m_reserved;
                        std::vector<uint8_t> m_formula;
                    };

                    // m_formula's length makes it variable. The protected constructor lets
                    // ShrFmla1 reuse this layout and these methods under another record type.
                    class ShrFmla : public Record
                    {
                    public:
                        enum : uint16_t
                        {
                            kType = 188
                        };
                        ShrFmla();
                        int ReadFromBuffer(const uint8_t* p, size_t available) override;
                        int WriteToBuffer(uint8_t* p) override;
                        int ComputeDataSize() override;
                        int ComputeRecordSize() override;
                        template <class Fields>
                        void StoredFields(Fields& fields)
                        {
                            RangeFields(*this, fields);
                            fields.Field(m_value);
                            fields.Run(m_formula);
                        }
                        uint16_t m_firstRow, m_lastRow;
                        uint8_t m_firstColumn, m_lastColumn;
                        uint16_t m_value;
                        std::vector<uint8_t> m_formula;

                    protected:
                        // Lets a derived class set its own record type while sharing the field
                        // list and the read and write code.
                        explicit ShrFmla(uint16_t recordType);
                    };

                    // Adds only kType and a constructor; it reads, writes and sizes exactly as
                    // ShrFmla.
                    class ShrFmla1 : public ShrFmla
                    {
                    public:
                        enum : uint16_t
                        {
                            kType = 1212
                        };
                        ShrFmla1();
                    };

                    // Fixed size: the six range bytes, m_options, and four 16-bit inputs, 6 + 2 +
                    // 8 = 16 bytes.
                    class Table : public Record
                    {
                    public:
                        enum : uint16_t
                        {
                            kType = 54
                        };
                        Table();
                        int ReadFromBuffer(const uint8_t* p, size_t available) override;
                        int WriteToBuffer(uint8_t* p) override;
                        template <class Fields>
                        void StoredFields(Fields& fields)
                        {
                            RangeFields(*this, fields);
                            fields.Field(m_options);
                            fields.Field(m_inputs);
                        }
                        uint16_t m_firstRow, m_lastRow;
                        uint8_t m_firstColumn, m_lastColumn;
                        uint16_t m_options;
                        uint16_t m_inputs[4];
                    };

                    // Holds only the raw run of bytes; no length or text fields are split out.
                    class String : public Record
                    {
                    public:
                        enum : uint16_t
                        {
                            kType = 519
                        };
                        String();
                        int ReadFromBuffer(const uint8_t* p, size_t available) override;
                        int WriteToBuffer(uint8_t* p) override;
                        int ComputeDataSize() override;
                        int ComputeRecordSize() override;
                        template <class Fields>
                        void StoredFields(Fields& fields)
                        {
                            fields.Run(m_bytes);
                        }
                        // The record's bytes as read: its text may end on an odd byte.
                        std::vector<uint8_t> m_bytes;
                    };

                    Formula();
                    int ReadFromBuffer(const uint8_t* p, size_t available) override;
                    int WriteToBuffer(uint8_t* p) override;
                    int ComputeDataSize() override;
                    int ComputeRecordSize() override;

                    // The formula's own record; the attached ones follow it.
                    template <class Fields>
                    void StoredFields(Fields& fields)
                    {
                        CellFields(*this, fields);
                        fields.Field(m_result);
                        fields.Field(m_options);
                        fields.Field(m_value);
                        fields.Run(m_formula);
                    }

                    uint16_t m_row, m_column, m_xfIndex;
                    // The eight result bytes are kept as they are, not read as a number.
                    uint8_t m_result[8];
                    uint16_t m_options;
                    uint16_t m_value;
                    std::vector<uint8_t> m_formula;
                    int16_t m_attachedKind; // record type of the attached record, -1 none
                    // All five possible attached records are held by value together;
                    // m_attachedKind tells which one applies.
                    Array m_array;
                    ShrFmla m_shrFmla;
                    ShrFmla1 m_shrFmla1;
                    Table m_table;
                    String m_string;
                };

                CellBlock();
                // Declared because m_record is a unique_ptr, which the implicit copy would not
                // allow.
                CellBlock(const CellBlock& other);
                CellBlock& operator=(const CellBlock& other);
                // noexcept moves let std::vector<CellBlock> move elements when it grows instead of
                // copying each record.
                CellBlock(CellBlock&&) noexcept = default;
                CellBlock& operator=(CellBlock&&) noexcept = default;
                ~CellBlock();

                // RowBlock, CellTable and Worksheet all route records by this test. A type it
                // rejects is skipped inside a block, ends a CellTable run, and is skipped by the
                // sheet walk.
                static bool IsCellType(int recordType);

                // Answers the bytes read; 0 for a record of another type, -1 for a
                // malformed one.
                int ReadFromBuffer(const uint8_t* p, size_t available);
                int WriteToBuffer(uint8_t* p);
                int ComputeDataSize();
                int ComputeRecordSize();
                int Row() const;
                int Column() const;
                // Equals the kType of the class that Make last built.
                int16_t Kind() const { return m_kind; }

                // Makes the cell a fresh record of kind T and answers it.
                template <class T>
                T& Make()
                {
                    // reset frees any previous record before the kind is changed to match the new
                    // one.
                    m_record.reset(new T());
                    m_kind = static_cast<int16_t>(T::kType);
                    return static_cast<T&>(*m_record);
                }
                // The cell's record when it is of kind T, else null.
                template <class T>
                T* Get()
                {
                    // The static_cast is only right while m_kind names the real class of m_record,
                    // which Make keeps in step; any other kind answers null.
                    return m_kind == static_cast<int16_t>(T::kType) ? static_cast<T*>(m_record.get()) : nullptr;
                }
                template <class T>
                const T* Get() const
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

            // WriteToBuffer emits these as all rows, then all cells, then m_dbCell. The order of
            // cells among themselves is kept as read.
            std::vector<Row> m_rows;
            std::vector<CellBlock> m_cells;
            DBCell m_dbCell;
        };

        // Reads row blocks while the next record is a ROW record. Each block read is
        // handed to the sink when one is given; a sink that answers false ends the read
        // as malformed.
        int ReadFromBuffer(const uint8_t* p, size_t available, const std::function<bool(RowBlock&)>* sink = nullptr);
        int WriteToBuffer(uint8_t* p);
        // The sum of each block's ComputeSize, matching what WriteToBuffer writes.
        int ComputeSize();

        // Grows across calls to ReadFromBuffer and is never cleared by them.
        std::vector<RowBlock> m_rowBlocks;
    };

    Worksheet();

    // Reads the substream from its BOF up to and including its EOF.
    int ReadFromBuffer(const uint8_t* p, size_t available);
    // As above, each row block read after the DIMENSIONS handed to the sink (a loader
    // that holds one block's cell records at a time).
    int ReadFromBuffer(const uint8_t* p, size_t available, const std::function<bool(CellTable::RowBlock&)>& sink);
    // Writes into p without a bound, so the buffer must hold at least ComputeRecordSize() bytes.
    int WriteToBuffer(uint8_t* p);
    // Same value as ComputeRecordSize: the whole substream, BOF and EOF included.
    int ComputeDataSize();
    int ComputeRecordSize();

    // Declared in a different order from the one WriteToBuffer uses, which is BOF, INDEX,
    // DIMENSIONS, cells, WINDOW2, EOF.
    BOF m_bof;
    Index m_index;
    Dimensions m_dimensions;
    CellTable m_cellTable;
    Window2 m_window;
    YEOF m_eof;
};
} // namespace YExcel
