// The saved game's bytes, scrambled (devices) and plain (editor mode).
#include "fuzz/FuzzSupport.h"
#include "game/data/GameDataSystem.h"
#include "game/data/SaveDataSetting.h"

using namespace curlwood::fuzz;
using game::GameDataSystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietLog log;
    // Only the key bytes are taken from this default-built setting; both passes share it.
    const game::SaveDataSetting key;
    for (bool scrambled : {true, false}) {
        GameDataSystem::GameData record;
        std::string why;
        auto state = GameDataSystem::DecodeSave(std::string(Bytes(data, size)), scrambled,
                                                key.encryptionBytes, record, why);
        // Checked before and regardless of the state: even when the bytes are refused as damaged,
        // the record left behind must hold a level of at least 1 and no negative counts.
        Check(record.level >= 1 && record.coinCount >= 0 && record.bestScore >= 0, "an impossible record");
        Check(state == GameDataSystem::SaveState::Sound || !why.empty(), "damage without a reason");
    }
    return 0;
}
