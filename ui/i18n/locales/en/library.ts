// The call library's texts.
export const library = {
  title: "Call Library",
  search: {
    placeholder: "Search calls...",
  },
};
