/*
 * Makes Python str from raw bytes in three ways that differ in the codec or in what becomes of
 * undecodable bytes; all need the GIL.
 */
#include "python/src/pythonText.h"

namespace cffpy {
namespace {

pybind11::str adopt(PyObject* text) {
    // Null means that Python has set an error, which error_already_set carries on. Otherwise the
    // reference is new and ours, so it is stolen; borrowing it would leak.
    if (text == nullptr) throw pybind11::error_already_set();
    return pybind11::reinterpret_steal<pybind11::str>(text);
}

}  // namespace

pybind11::str storedText(std::string_view bytes) {
    return adopt(PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape"));
}

pybind11::str pathText(std::string_view bytes) {
    return adopt(PyUnicode_DecodeFSDefaultAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size())));
}

pybind11::str messageText(std::string_view bytes) {
    return adopt(PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "backslashreplace"));
}

}  // namespace cffpy
