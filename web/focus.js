// Where the keys go around the file panel: the console has them back after
// everything the panel does with the mouse, and the panel, once opened,
// is scrolled into the window.

// `backToConsole` gives the console the keyboard. A click on the panel's
// heading opens or closes it and gives the keys back; opened from the
// keyboard (Enter or Space on the heading) it keeps the focus, so that Tab
// goes on into it. A file chooser closed without a file gives them back too.
export function keysBackAfterPanel({ panel, upload, backToConsole }) {
  panel.querySelector('summary').addEventListener('click', (e) => {
    if (e.detail > 0) setTimeout(backToConsole, 0);
  });
  upload.addEventListener('cancel', backToConsole);
}

// The opened panel in the window: its end where it fits, else its top.
export function showPanel(panel) {
  if (!panel.open) return;
  const fits = panel.getBoundingClientRect().height <= window.innerHeight;
  const smooth = !window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  panel.scrollIntoView({ block: fits ? 'nearest' : 'start', behavior: smooth ? 'smooth' : 'auto' });
}
