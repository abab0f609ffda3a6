#pragma once

#include "platform/text/TextMatch.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace platform::ui {

// A web address found in a text, with the URL it names.
struct WebAddressMatch
{
    TextMatch match;
    QUrl url;
};

// Finds web addresses in plain text, in text order:
// - "http://" or "https://" (any letter case) and everything up to the next
//   white space, when it has a host: "https://kova.example/plan?week=3";
// - "www." and a domain name: "www.example.org/runs";
// - a bare domain name of ASCII letters, digits and hyphens ending in a
//   well-known top-level domain (com, org, net, io, co.uk, de, ... ), with
//   an optional port, path, query and fragment: "example.com/race".
// An address ends before trailing sentence punctuation (. , ; : ! ? ' ")
// and before a closing bracket it did not open. Nothing touching an "@" is
// an address, so e-mail addresses are not found; nor are other schemes,
// bare IP addresses or domains directly after a letter, digit, ".", "-" or
// "/". Hosts without a scheme get "http://" in the URL.
QList<WebAddressMatch> detectWebAddresses(const QString &text);

// The URL a link text names: as written when it starts with a scheme, else
// the text behind "http://" ("example.com:8080" is a host with a port).
QUrl webAddressUrl(const QString &linkText);

// Whether the app may open the URL of a link found in text it did not write
// (service or user text): only http and https with a host and without a
// user name or password.
bool isOpenableWebAddress(const QUrl &url);

} // namespace platform::ui
