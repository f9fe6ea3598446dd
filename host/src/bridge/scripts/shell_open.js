// Opens links meant for a new window (target "_blank") with web, mail or phone addresses in the
// user's default handler instead of inside the application's window. Injected into the top
// frame of every window.
(function () {
  "use strict";
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.orvaneShellOpen;
  if (!channel) return;
  const prefixes = ["http://", "https://", "mailto:", "tel:"];

  function onClick(event) {
    let node = event.target;
    while (node && !(node instanceof HTMLAnchorElement)) node = node.parentElement;
    if (!node || node.target !== "_blank") return;
    const address = node.getAttribute("href") ? node.href : "";
    if (!address || !prefixes.some((prefix) => address.startsWith(prefix))) return;
    event.preventDefault();
    channel.postMessage(address);
  }

  function attach() {
    document.body.addEventListener("click", onClick);
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", attach);
  else attach();
})();
