#pragma once
// "Export in Excel" of the records screen: the applications the list shows,
// in its order, written to a spreadsheet and opened.
namespace qor::ui {

class RecordsScreen;

void exportShownRecords(RecordsScreen& screen);
// Registers the button's action with the records screen.
void registerRecordsExport();

}  // namespace qor::ui
