#pragma once

// Error numbers of a failed send. The windows choose their boxes by number, so the failures
// that the suite's mail component reported with a number of its own keep that number; the
// others carry numbers of this layer and the windows show their description.
namespace SmtpErrors {

// The mail component's numbers, which the windows know.
constexpr int MissingData = -2147220979;    // 0x8004020D: host, port, sender or recipients missing
constexpr int ConnectFailed = -2147220973;  // 0x80040213: the server could not be reached
constexpr int LoginDenied = -2147220975;    // 0x80040211: the server refused user or password
constexpr int AccountInvalid = 3749;        // the account's sender address is not an address

// File errors keep the numbers the suite uses for files.
constexpr int FileNotFound = 53;
constexpr int FileAccess = 75;

// This layer's own numbers, a block apart from the component's (0x800402xx) and from the
// database provider's (0x80040Exx).
constexpr int Base = -2147221504 + 0x2100;  // 0x80042100
constexpr int InvalidAddress = Base + 1;    // a recipient that is not an address (checked here)
constexpr int PlainAuthRefused = Base + 2;  // no TLS offered, and the password must not go in clear
constexpr int TlsFailed = Base + 3;         // handshake, certificate, or TLS required but not offered
constexpr int Timeout = Base + 4;           // the server stopped answering
constexpr int SenderRefused = Base + 5;     // MAIL FROM refused
constexpr int RecipientRefused = Base + 6;  // RCPT TO refused
constexpr int MessageRefused = Base + 7;    // DATA or the message itself refused
constexpr int ConnectionLost = Base + 8;    // the server closed or broke the connection
constexpr int SendFailed = Base + 9;        // anything else
// The whole message went (the last byte of DATA), and then no answer came (the wait passed, the
// connection dropped): the server may have it. Not a send that did not happen.
constexpr int MaybeDelivered = Base + 10;
constexpr int Stopped = Base + 11;  // the caller stopped the conversation (the program is quitting)

}  // namespace SmtpErrors
