// The report-data file's bytes ("reportData.dat"): through the scrambled
// decode the game reads the file with, and as plain text straight into the
// record parser, where mutations of readable JSON reach further.
#include "fuzz/FuzzSupport.h"
#include "game/services/ReportDataSetting.h"
#include "game/services/ReportEventComponent.h"

#include <cmath>

using namespace curlwood::fuzz;
using game::ReportEventComponent;
using Record = ReportEventComponent::ReportData;

namespace {

void CheckRecord(bool sound, const Record& record, const std::string& why,
                 const std::array<uint8_t, 6>& key) {
    if (!sound) {
        Check(!why.empty(), "damage without a reason");
        Check(record.gameElapseTime == 0 && record.gameRunCount == 0, "a damaged file changed the record");
        return;
    }
    Check(std::isfinite(record.gameElapseTime) && record.gameElapseTime >= 0, "an impossible play time");
    Check(record.gameRunCount >= 0, "an impossible launch count");
    // What was read is what the next save writes and the next launch reads back.
    std::string bytes = ReportEventComponent::Serialize(record);
    ReportEventComponent::Scramble(bytes, key);
    Record again;
    std::string whyAgain;
    Check(ReportEventComponent::Decode(bytes, key, again, whyAgain), "a saved record does not read back");
    Check(again.gameElapseTime == record.gameElapseTime && again.gameRunCount == record.gameRunCount,
          "a saved record reads back different");
    Check(!ReportEventComponent::RoundedSeconds(record.gameElapseTime).empty(), "no play time to send");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog log;
    const game::ReportDataSetting setting;
    {
        Record record;
        std::string why;
        bool sound = ReportEventComponent::Decode(std::string(Bytes(data, size)), setting.encryptionBytes,
                                                  record, why);
        CheckRecord(sound, record, why, setting.encryptionBytes);
    }
    {
        Record record;
        std::string why;
        bool sound = ReportEventComponent::Parse(Bytes(data, size), record, why);
        CheckRecord(sound, record, why, setting.encryptionBytes);
    }
    return 0;
}
