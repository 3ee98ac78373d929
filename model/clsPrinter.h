#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/KeyedCollection.h"

class QWidget;

// One installed printer as the output dispatch sees it: its state at the last refresh, the
// number of jobs in its queue, and the layouts waiting to be printed on it, oldest first.
// Also reaches the printer's settings dialog and the devices' stored settings files.
class clsPrinter {
public:
    // State codes besides 0 (ready) and the printing system's status bits and failures.
    static constexpr std::int32_t kNotInstalled = -100;
    // Results of the settings dialogs.
    static constexpr std::int16_t kCfgOk = 1;
    static constexpr std::int16_t kCfgCancel = 0;
    static constexpr std::int16_t kCfgError = 2;

    const std::string& Name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    std::int32_t State() const { return state_; }
    void setState(std::int32_t state) { state_ = state; }
    std::int16_t JobNum() const { return jobNum_; }
    std::int16_t WaitNum() const { return static_cast<std::int16_t>(queue_.Count()); }

    // Sets the name and refreshes the state.
    void Init(const std::string& name);
    // Appends the layout to the waiting list unless it is there already or the list is full.
    void AddWork(std::int32_t layoutId);
    void DelWork(std::int32_t layoutId);
    void DelAllWork();
    // Removes the oldest waiting layout.
    void DelCurWork();
    // The oldest waiting layout, left in the list; 0 when none waits.
    std::int32_t GetCurWork() const;
    // Asks the printing system for the printer's state and job count; a record marked not
    // installed is left alone, and the job count changes only when it was read.
    void RefreshState();

    // The settings dialog seeded from dm, or from the printer's current settings when dm is
    // empty. kCfgOk with the new block in dm (its copy count set to 1), kCfgCancel with dm
    // unchanged, kCfgError when the printer cannot be reached (dm unchanged) or dm is not a
    // settings block (dm emptied).
    std::int16_t ShowCfg(QWidget* owner, std::vector<std::uint8_t>& dm);
    // The dialog seeded from the device's settings file; dm is emptied at once and holds the
    // new block only after OK (copy count as chosen).
    std::int16_t ShowOldCfg(std::int32_t deviceId, QWidget* owner, std::vector<std::uint8_t>& dm);
    // Writes dm as the device's settings file; false (and the old file kept) on failure.
    bool WriteDmToFile(std::int32_t deviceId, const std::vector<std::uint8_t>& dm);
    // Makes the device's stored settings this user's default settings of the printer.
    bool LoadCfgFromFile(std::int32_t deviceId);

    // Why the last settings call failed ("" after success).
    const std::string& LastError() const { return lastError_; }

private:
    static constexpr std::size_t kMaxWaiting = 32767;

    std::int16_t Fail(std::int16_t result, std::string reason);

    std::string name_;
    std::int32_t state_ = 0;
    std::int16_t jobNum_ = 0;
    KeyedCollection<std::int32_t, std::int32_t> queue_;
    std::string lastError_;
};
