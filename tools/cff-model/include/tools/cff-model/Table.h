#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace cffmodel {

// A table of the text report: a heading row and data rows, printed with the
// columns aligned by display width. Cells hold printable text (see printable.h); numeric
// columns are right-aligned so that digits line up.
class Table {
public:
    enum class Align { Left, Right };
    struct Column {
        std::string heading;
        Align align = Align::Left;
    };

    explicit Table(std::vector<Column> columns);

    // row must have one cell per column.
    void addRow(std::vector<std::string> row);
    bool empty() const noexcept { return rows_.empty(); }

    // Every line starts with indent; columns are two blanks apart and no line
    // ends in blanks.
    void print(std::ostream& out, const std::string& indent) const;

private:
    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace cffmodel
