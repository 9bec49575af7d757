/**
 * The window opens the document at "/index.html", while the app's home route is "/". Putting
 * "/" in the address before the router starts spares the first screen a redirect, and with it
 * the page transition that would hold the home screen back for a quarter of a second.
 */
export function startAtHomeRoute(location: Location = window.location, history: History = window.history): void {
  if (location.pathname !== "/index.html") return;
  history.replaceState(history.state, "", `/${location.search}${location.hash}`);
}
