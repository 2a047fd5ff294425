#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace cffpy {

// Why a read or write through the module failed, in the terms the Python
// layer turns into its exception types: an operating-system error with its
// errno, a file that breaks the case-file layout, a name the reader does not
// take, or a plug-in that cannot be loaded or used.
class CaseProblem : public std::runtime_error {
public:
    enum class Kind { System, Format, Name, Plugin };

    CaseProblem(Kind kind, const std::string& message, std::string file, std::string dataset = {}, int errorNumber = 0)
        : std::runtime_error(message),
          kind_(kind),
          file_(std::move(file)),
          dataset_(std::move(dataset)),
          errorNumber_(errorNumber) {}

    Kind kind() const noexcept { return kind_; }
    // The case file, or the plug-in file for Kind::Plugin.
    const std::string& file() const noexcept { return file_; }
    // The dataset that breaks the layout; empty when the problem is the whole file.
    const std::string& dataset() const noexcept { return dataset_; }
    // errno for Kind::System.
    int errorNumber() const noexcept { return errorNumber_; }

private:
    Kind kind_;
    std::string file_;
    std::string dataset_;
    int errorNumber_;
};

}  // namespace cffpy
