#pragma once

// What tarnix2-cli hands back to the shell.
enum ExitStatus {
    ExitSuccess = 0,
    ExitUsage = 2,
    // The module did not answer, or the line or the port failed.
    ExitNoAnswer = 3,
    ExitRejectedReply = 4,
    // The DIP switch question was answered No.
    ExitDeclined = 5,
    // A project file (or the report's PDF) that cannot be read or written, a
    // printer that refuses the report, or a project value that cannot be sent
    // (nothing written to the module).
    ExitFileError = 6,
    // The module's configuration differs from the project (verify, upload
    // --verify), or a batch in which a module did not pass.
    ExitDiffers = 7,
};
