/*
 * Reads one case file in the form the options ask for and passes the result to the sink, as a
 * skipped file on NotACaseFile and a failed one on CaseError; reader may be null only for
 * Description.
 */
#include "tools/cff-model/readFile.h"

#include "tools/cff-model/NotACaseFile.h"

namespace cffmodel {

void readFile(const Options& options, CaseReader* reader, const std::string& file, ReportSink& sink) {
    try {
        if (options.form == OutputForm::Description) {
            sink.entry(CaseReader::description(file));
        } else if (options.form == OutputForm::Settings) {
            sink.entry(reader->modelSettings(file));
        } else {
            sink.model(file, reader->buildModel(file));
        }
    } catch (const NotACaseFile& e) {
        sink.skipped(file, e);
    } catch (const cffreport::CaseError& e) {
        sink.failed(file, e);
    }
}

}  // namespace cffmodel
