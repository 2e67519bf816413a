#pragma once

#include <QString>

namespace tt::shell {

// What the error report tells of the machine at the moment of an error.
struct MachineInfo
{
    qint64 freeDiskBytes = 0; // of the current folder's drive
    int screenHeight = 0;
    int screenWidth = 0;
    QString os;             // the operating system's name and version
    QString runtimeVersion; // the program's and its toolkit's versions
    int startMode = 0;      // the run mode: 0 at run time
    qint64 memoryInUseKb = 0;
    qint64 memoryAvailableKb = 0;
    QString cpu;
    QString video;       // the display's platform and screen
    QString configFile;  // the runtime's configuration file; this runtime has none
    QString workstation; // the network identity: "<machine> # <user>"
};

class MachineInfoSource
{
public:
    virtual ~MachineInfoSource() = default;
    virtual MachineInfo read() const = 0;
};

// The machine this runs on: the file system of the current folder, the primary screen, the
// kernel's figures of the process and of the machine, the network identity.
class SystemMachineInfo final : public MachineInfoSource
{
public:
    explicit SystemMachineInfo(int startMode = 0) : m_startMode(startMode) {}
    MachineInfo read() const override;

private:
    int m_startMode;
};

// The same figures every time (tests).
class FixedMachineInfo final : public MachineInfoSource
{
public:
    explicit FixedMachineInfo(MachineInfo info) : m_info(std::move(info)) {}
    MachineInfo read() const override { return m_info; }

private:
    MachineInfo m_info;
};

// The installed source (the system's unless another was installed).
const MachineInfoSource& machineInfoSource();
// Installs one; nullptr restores the system's. The caller keeps ownership.
void setMachineInfoSource(const MachineInfoSource* source);

} // namespace tt::shell
