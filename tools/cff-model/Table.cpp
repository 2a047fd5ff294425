/*
 * Lays out a text table in two steps: rows are collected first, and print then measures every
 * column before it writes a line, since a width depends on the widest cell of all rows. The cell
 * count check on adding a row is what lets print index each row by column number without testing
 * bounds.
 */
#include "tools/cff-model/Table.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "tools/report/printable.h"

namespace cffmodel {

Table::Table(std::vector<Column> columns) : columns_(std::move(columns)) {}

void Table::addRow(std::vector<std::string> row) {
    if (row.size() != columns_.size()) throw std::logic_error("Table::addRow: wrong number of cells");
    rows_.push_back(std::move(row));
}

void Table::print(std::ostream& out, const std::string& indent) const {
    std::vector<std::size_t> widths(columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        widths[c] = cffreport::displayWidth(columns_[c].heading);
        for (const auto& row : rows_) widths[c] = std::max(widths[c], cffreport::displayWidth(row[c]));
    }

    const auto printRow = [&](const std::vector<std::string>& cells) {
        std::string line = indent;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) line += "  ";
            // The width is the maximum over these same cells, so the subtraction cannot wrap below
            // zero. A column 5 wide and a cell 3 wide give two blanks.
            const std::string padding(widths[c] - cffreport::displayWidth(cells[c]), ' ');
            if (columns_[c].align == Align::Right) {
                line += padding + cells[c];
            } else {
                line += cells[c] + padding;
            }
        }
        // On a line of blanks only, the search gives npos, and npos + 1 is 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    };

    std::vector<std::string> headings;
    for (const auto& column : columns_) headings.push_back(column.heading);
    printRow(headings);
    for (const auto& row : rows_) printRow(row);
}

}  // namespace cffmodel
